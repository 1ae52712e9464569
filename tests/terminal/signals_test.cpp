// Signals from outside while the program runs in a real terminal: during a key wait, and in the
// middle of drawing the sheet. Each time the terminal settings are given back and the process
// dies by that signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "support/dialogue_keys.h"
#include "support/pty.h"
#include "support/tmux.h"

namespace {

using nocturne::testing::keysThroughStep;
using nocturne::testing::keysToFirstKeyWait;
using nocturne::testing::kRepliesPerStep;
using nocturne::testing::Pty;
using nocturne::testing::sameSettings;
using nocturne::testing::Tmux;

constexpr std::array kSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV};

// (At a prompt with a reply half typed is tested with the other terminal tests.)
TEST(Signals, DuringAKeyWaitTheTerminalIsGivenBack) {
  NOCTURNE_NEEDS_TMUX();
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    Tmux t;
    ASSERT_TRUE(t.showsText("What is the character's name?")) << t.screen();
    t.type(keysToFirstKeyWait());
    ASSERT_TRUE(t.showsText("PRESS ANY KEY TO CONTINUE")) << t.screen();
    ::kill(t.pid(), signal);
    EXPECT_EQ(t.waitForExit(), 128 + signal) << t.screen();
    EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
  }
}

// True while the process is inside a write to its standard output (from /proc: the number of
// the system call it sleeps in, which differs between machines, then its first argument).
bool blockedWritingTheScreen(pid_t pid) {
  return nocturne::testing::readFile("/proc/" + std::to_string(pid) + "/syscall")
      .starts_with(std::to_string(SYS_write) + " 0x1 ");
}

// In the middle of drawing the sheet. tmux always keeps up with the output, so here the test is
// the terminal emulator itself: a pseudo-terminal whose output it stops reading once the
// buffer is nearly full, so that the program blocks part way through writing the sheet.
TEST(Signals, InTheMiddleOfDrawingTheSheetTheTerminalIsGivenBack) {
  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    Pty term;
    ASSERT_TRUE(term.ready());
    const termios before = term.settings();
    ASSERT_TRUE(term.start());
    ASSERT_TRUE(term.readUntil("name?"));
    // Everything up to the last confirmation, answered but for its Enter.
    const std::string keys = keysThroughStep(kRepliesPerStep.size());
    term.type(keys.substr(0, keys.size() - 1));
    ASSERT_TRUE(term.readUntil("Strength"));  // well into the dialogue
    term.drain(std::chrono::milliseconds(500));
    ASSERT_EQ(term.output.find("<<PRESS ANY KEY TO CONTINUE>>"), std::string::npos);
    // Stop reading and fill the buffer; then Enter draws the sheet, whose output blocks in
    // a write to the terminal. A little room lets a piece of it through, and it blocks again.
    ASSERT_GT(term.fillOutput(), 0u);
    term.type("\r");
    ASSERT_TRUE(Tmux::eventually([&] { return blockedWritingTheScreen(term.pid()); }))
        << "system call: "
        << nocturne::testing::readFile("/proc/" + std::to_string(term.pid()) + "/syscall");
    term.take(2048);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(blockedWritingTheScreen(term.pid()));
    ::kill(term.pid(), signal);
    EXPECT_EQ(term.waitForExit(), 128 + signal);
    // The end of the sheet's first page never reached the terminal; the way out did.
    EXPECT_EQ(term.output.find("<<PRESS ANY KEY TO CONTINUE>>"), std::string::npos);
    EXPECT_NE(term.output.rfind("\x1B[?25h"), std::string::npos);  // the cursor shown again
    // The way out begins with CAN, which ends the escape sequence the signal cut short (the
    // screen itself never sends one).
    const std::size_t cancel = term.output.rfind('\x18');
    ASSERT_NE(cancel, std::string::npos);
    EXPECT_NE(term.output.find("\x1B[?25h", cancel), std::string::npos);
    EXPECT_TRUE(sameSettings(term.settings(), before));
  }
}

}  // namespace
