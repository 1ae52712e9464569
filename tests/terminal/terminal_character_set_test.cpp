// The program on terminals that are not UTF-8 ones, and with what terminals send on their own.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/dialogue_keys.h"
#include "support/pty.h"
#include "support/tmux.h"

namespace {

using nocturne::testing::keysThroughStep;
using nocturne::testing::kRepliesPerStep;
using nocturne::testing::Pty;
using nocturne::testing::readFile;
using nocturne::testing::sameSettings;
using nocturne::testing::Tmux;

constexpr const char* kLatin1 = "fr_FR.ISO-8859-1";

// The output with every REP (CSI n b) written out as the character it repeats (one byte each
// in this set), so that a rule of
// the sheet reads as its characters however it was sent.
std::string withRepeatsWrittenOut(const std::string& out) {
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t end = out.find_first_not_of("0123456789", i + 2);
    if (out.compare(i, 2, "\x1B[") == 0 && end != std::string::npos && out[end] == 'b' &&
        !text.empty()) {
      const int n = end > i + 2 ? std::stoi(out.substr(i + 2, end - i - 2)) : 1;
      text.append(static_cast<std::size_t>(n), text.back());
      i = end;
    } else {
      text += out[i];
    }
  }
  return text;
}

#ifdef NOCTURNE_STATIC_PROGRAM
constexpr bool kStaticProgram = true;
#else
constexpr bool kStaticProgram = false;
#endif

bool localeInstalled(const char* name) {
  const bool installed = std::setlocale(LC_CTYPE, name) != nullptr;
  std::setlocale(LC_CTYPE, "C");
  return installed;
}

// A whole run on an ISO-8859-1 terminal: é is typed as its one byte and comes back as it; Ã,
// which code page 437 lacks, is refused with a beep; every byte written is Latin-1 with no byte
// 0x80-0x9F (an 8-bit terminal's controls), and the sheet's borders are the saved sheet's ASCII.
TEST(TerminalCharacterSet, Latin1OutputAndKeys) {
  if (kStaticProgram) GTEST_SKIP() << "the static program draws ASCII (StaticProgramOnLatin1)";
  if (!localeInstalled(kLatin1)) GTEST_SKIP() << kLatin1 << " is not generated (.ci/run does)";
  Pty term;
  ASSERT_TRUE(term.ready());
  const termios before = term.settings();
  ASSERT_TRUE(term.start({std::string("LC_ALL=") + kLatin1}));
  ASSERT_TRUE(term.readUntil("name?"));
  term.type("Ren\xE9\xC3\r");
  ASSERT_TRUE(term.readUntil("Who is the player?"));
  const std::string keys = keysThroughStep(kRepliesPerStep.size());
  term.type(keys.substr(1));  // the name is answered
  ASSERT_TRUE(term.readUntil("<<PRESS ANY KEY TO CONTINUE>>"));
  term.type(" ");
  ASSERT_TRUE(term.readUntil("Virtues"));
  term.type(" n\r");
  EXPECT_EQ(term.waitForExit(), 0);
  EXPECT_TRUE(sameSettings(term.settings(), before));

  const std::string out = withRepeatsWrittenOut(term.output);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    ASSERT_FALSE(b >= 0x80 && b <= 0x9F) << "byte " << int(b) << " at " << i;
  }
  EXPECT_NE(out.find("Ren\xE9"), std::string::npos);          // the echo
  EXPECT_NE(out.find("Name: Ren\xE9"), std::string::npos);    // the review
  EXPECT_NE(out.find("| Name: Ren\xE9"), std::string::npos);  // the sheet
  EXPECT_EQ(out.find('\xC3'), std::string::npos);
  EXPECT_NE(out.find('\a'), std::string::npos);
  EXPECT_NE(out.find("/-----"), std::string::npos);  // ╔═══ at the top of each page
  EXPECT_NE(out.find("-----/"), std::string::npos);  // ═══╝ at their foot
  EXPECT_NE(out.find("| Backgrounds:"), std::string::npos);
}

// The statically linked program on the same terminal: it loads no iconv module, so it takes
// the set as ASCII. é is no character there, no byte above 0x7F is written, and the borders
// are the saved sheet's ASCII.
TEST(TerminalCharacterSet, StaticProgramOnLatin1) {
  if (!kStaticProgram) GTEST_SKIP() << "the program is linked dynamically";
  if (!localeInstalled(kLatin1)) GTEST_SKIP() << kLatin1 << " is not generated (.ci/run does)";
  Pty term;
  ASSERT_TRUE(term.ready());
  ASSERT_TRUE(term.start({std::string("LC_ALL=") + kLatin1}));
  ASSERT_TRUE(term.readUntil("name?"));
  term.type("Ren\xE9\r");
  ASSERT_TRUE(term.readUntil("Who is the player?"));
  const std::string keys = keysThroughStep(kRepliesPerStep.size());
  term.type(keys.substr(1));
  ASSERT_TRUE(term.readUntil("<<PRESS ANY KEY TO CONTINUE>>"));
  term.type(" ");
  ASSERT_TRUE(term.readUntil("Virtues"));
  term.type(" n\r");
  EXPECT_EQ(term.waitForExit(), 0);

  const std::string& out = term.output;
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_FALSE(out[i] & 0x80) << "byte " << int(static_cast<unsigned char>(out[i])) << " at "
                                << i;
  }
  EXPECT_NE(out.find("| Name: Ren"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2J/-"), std::string::npos);  // ╔═ at the top of each page
}

// TERM=dumb under ISO-8859-1: the lines typed are read in Latin-1 and the transcript on the
// terminal is written in it.
TEST(TerminalCharacterSet, Latin1OnADumbTerminal) {
  if (kStaticProgram) GTEST_SKIP() << "the static program draws ASCII (StaticProgramOnLatin1)";
  if (!localeInstalled(kLatin1)) GTEST_SKIP() << kLatin1 << " is not generated (.ci/run does)";
  Pty term;
  ASSERT_TRUE(term.ready());
  ASSERT_TRUE(term.start({"TERM=dumb", std::string("LC_ALL=") + kLatin1}));
  ASSERT_TRUE(term.readUntil("name? "));
  term.type("Ren\xE9\r\r\r\r\r\r");
  ASSERT_TRUE(term.readUntil("Is this okay? (Y/N)? "));
  term.type("\x04");                 // the end of input
  EXPECT_EQ(term.waitForExit(), 1);  // "Input past end of file"
  EXPECT_NE(term.output.find("Name: Ren\xE9    "), std::string::npos) << term.output;
  for (char c : term.output) EXPECT_FALSE(c & 0x80 && c != '\xE9') << int(c);
}

// A device attributes reply that arrives at a key wait (a terminal answers such queries at any
// time) is no key: the page it arrives at is turned by the key typed after it, once.
TEST(TerminalCharacterSet, RepliesAtAKeyWaitTurnNoPage) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t;
  ASSERT_TRUE(t.showsText("What is the character's name?"));
  t.type(nocturne::testing::keysToFirstKeyWait());
  ASSERT_TRUE(t.showsText("Your Talents are:")) << t.screen();
  // ESC [ ? 6 2 ; 2 2 c, an OSC colour reply up to BEL, then x.
  t.tmux(
      "send-keys -t t -H 1b 5b 3f 36 32 3b 32 32 63 1b 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 "
      "07 78");
  ASSERT_TRUE(Tmux::eventually([&] {
    const std::string s = t.screen();
    return s.find("Your Skills are:") != std::string::npos ||
           s.find("Your Knowledges are:") != std::string::npos;
  })) << t.screen();
  ASSERT_TRUE(Tmux::eventually([&] { return t.inputWaiting() == 0; }));
  EXPECT_TRUE(t.showsText("Your Skills are:"));
  t.keys("Enter");
  EXPECT_TRUE(t.showsText("Your Knowledges are:")) << t.screen();
}

}  // namespace
