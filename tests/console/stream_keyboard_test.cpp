#include "console/stream_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace nocturne {
namespace {

// Serves the bytes in small pieces, so characters and terminators fall across reads.
StreamKeyboard::Reader piecewise(std::string bytes, std::size_t piece = 3) {
  auto offset = std::make_shared<std::size_t>(0);
  return [bytes = std::move(bytes), offset, piece](char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, piece, bytes.size() - *offset});
    std::memcpy(buffer, bytes.data() + *offset, n);
    *offset += n;
    return n;
  };
}

std::vector<std::string> allLines(std::string bytes) {
  StreamKeyboard keyboard(piecewise(std::move(bytes)));
  std::vector<std::string> lines;
  while (auto line = keyboard.readLine()) lines.push_back(*line);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(StreamKeyboard, LinesEndWithLfCrLfOrALoneCr) {
  EXPECT_EQ(allLines("a\nb\r\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(allLines("\n\r\n\r"), (Lines{"", "", ""}));
  EXPECT_EQ(allLines(""), Lines{});
  EXPECT_EQ(allLines("last"), Lines{"last"});
}

TEST(StreamKeyboard, CharactersAreMappedToTheCodePage) {
  const struct {
    std::string bytes;
    std::string reply;
  } cases[] = {
      {"n\xC3\xA4me", "n\x84me"},                // ä
      {"\xE2\x95\x94\xE2\x95\x90", "\xC9\xCD"},  // box drawing
      {"\xE2\x82\xAC", "?"},                     // the euro sign is not in the code page
      {"\xE2\x98\xBA", "?"},                     // the glyph of byte 1 is not typed text
      {"a\xFF"
       "b",
       "a?b"},             // an invalid byte
      {"\xE2\x82", "??"},  // a cut-off sequence: each byte
      // Each byte of a form UTF-8 forbids is one "?": overlong, a surrogate, past U+10FFFF;
      // a character past the code page is one.
      {"\xC0\xAF", "??"},
      {"\xE0\x80\xAF", "???"},
      {"\xED\xA0\x80", "???"},
      {"\xF4\x90\x80\x80", "????"},
      {"\xF4\x8F\xBF\xBF", "?"},
      {"\xE2\x82"
       "a",
       "??a"},
      {"\xC2\xA0", "\xFF"},                          // no-break space
      {std::string("a\0b\x1B[2J\x7F", 8), "ab[2J"},  // other controls are dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(allLines(c.bytes), Lines{c.reply}) << c.bytes;
  }
}

// As the Tab key typed at the end of the reply: blanks up to the next multiple of 8, refused
// where they would pass 255 characters (what follows is still taken).
TEST(StreamKeyboard, ATabIsBlanksToTheNextMultipleOfEight) {
  const std::string x247(247, 'x');
  const struct {
    std::string bytes;
    std::string reply;
  } cases[] = {
      {"\t", std::string(8, ' ')},
      {"a\tb", "a       b"},
      {"\x01\tb\t", std::string(8, ' ') + "b" + std::string(7, ' ')},
      {x247 + "\tab", x247 + " ab"},   // one blank to 248
      {x247 + "a\tbc", x247 + "abc"},  // eight would make 256
      {std::string(255, 'x') + "\t", std::string(255, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(allLines(c.bytes), Lines{c.reply}) << c.bytes;
}

// Past the limit the rest of the line is skipped to its end, whichever terminator ends it.
TEST(StreamKeyboard, ALineKeepsItsFirst255CharactersOnly) {
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "\xC2\xA0";  // no-break space, two bytes each
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {std::string(300, 'x') + "\nnext\n", {std::string(255, 'x'), "next"}},
      {std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
      {std::string(255, 'x') + "\rnext", {std::string(255, 'x'), "next"}},
      {std::string(254, 'x') + "\xC3\xA4\xC3\xA4\r\rz\n",
       {std::string(254, 'x') + "\x84", "", "z"}},
      {accented + "\n\xC2\xA0", {std::string(255, '\xFF'), "\xFF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(allLines(c.bytes), c.lines) << c.bytes.substr(250);
}

// The limit counts characters after the dropped controls are gone, not bytes.
TEST(StreamKeyboard, TheLimitCountsKeptCharacters) {
  std::string accented;
  for (int i = 0; i < 256; ++i) accented += "\xC3\xA4";  // 256 times ä, two bytes each
  EXPECT_EQ(allLines(accented), Lines{std::string(255, '\x84')});
  EXPECT_EQ(allLines(std::string(10, '\x01') + std::string(255, 'x') + "\x7F"),
            Lines{std::string(255, 'x')});
}

TEST(StreamKeyboard, APendingLineOfDroppedBytesIsStillAReply) {
  EXPECT_EQ(allLines(std::string("\0", 1)), Lines{""});
}

TEST(StreamKeyboard, AKeyWaitTakesOneCharacter) {
  StreamKeyboard keyboard(
      piecewise("\xC3\xA4"
                "\xFF"
                "b\r\nc"));
  EXPECT_EQ(keyboard.readKey(), (Key{KeyCode::character, 0x84}));
  EXPECT_EQ(keyboard.readKey(), (Key{KeyCode::character, '?'}));  // one invalid byte
  EXPECT_EQ(keyboard.readKey(), (Key{KeyCode::character, 'b'}));
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::enter});
  EXPECT_EQ(keyboard.readLine(), "c");
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::endOfInput});
  EXPECT_EQ(keyboard.readLine(), std::nullopt);
}

TEST(StreamKeyboard, AFailedReadEndsTheInputWithItsErrno) {
  int calls = 0;
  StreamKeyboard keyboard([&calls](char* buffer, std::size_t) -> std::ptrdiff_t {
    if (calls++ > 0) return -EISDIR;
    buffer[0] = 'a', buffer[1] = '\n';
    return 2;
  });
  EXPECT_EQ(keyboard.readLine(), "a");
  EXPECT_EQ(keyboard.readError(), 0);
  EXPECT_EQ(keyboard.readLine(), std::nullopt);
  EXPECT_EQ(keyboard.readError(), EISDIR);
  EXPECT_EQ(StreamKeyboard(piecewise("")).readKey(), Key{KeyCode::endOfInput});
}

// A break from the reader drops the line begun before it, is told from the end of input, and
// the input goes on after it; at a key wait it is the break key.
TEST(StreamKeyboard, ABreakCutsTheLineShortAndTheInputGoesOn) {
  const std::vector<std::string> reads = {"ab", "", "cd\n", "", "e\n"};  // "": a break
  std::size_t next = 0;
  StreamKeyboard keyboard([&](char* buffer, std::size_t) -> std::ptrdiff_t {
    if (next == reads.size()) return 0;
    const std::string& r = reads[next++];
    if (r.empty()) return StreamKeyboard::kBreak;
    std::memcpy(buffer, r.data(), r.size());
    return static_cast<std::ptrdiff_t>(r.size());
  });
  EXPECT_EQ(keyboard.readLine(), std::nullopt);
  EXPECT_TRUE(keyboard.breakPressed());
  EXPECT_EQ(keyboard.readLine(), "cd");
  EXPECT_FALSE(keyboard.breakPressed());
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::breakKey});
  EXPECT_EQ(keyboard.readKey(), (Key{KeyCode::character, 'e'}));
  EXPECT_EQ(keyboard.readLine(), "");
  EXPECT_EQ(keyboard.readLine(), std::nullopt);
  EXPECT_FALSE(keyboard.breakPressed());
  EXPECT_EQ(keyboard.readError(), 0);
}

TEST(StreamKeyboard, AHugeLineIsReadWithoutHoldingIt) {
  std::size_t served = 0;
  constexpr std::size_t kTotal = 50u * 1024 * 1024;
  StreamKeyboard keyboard([&served](char* buffer, std::size_t size) -> std::size_t {
    if (served >= kTotal) return 0;
    const std::size_t n = std::min(size, kTotal - served);
    std::memset(buffer, 'z', n);
    served += n;
    return n;
  });
  const auto line = keyboard.readLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->size(), 255u);
  EXPECT_EQ(served, kTotal);
}

}  // namespace
}  // namespace nocturne
