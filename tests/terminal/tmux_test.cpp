// The program in a real terminal emulator: tmux runs it in a detached 80x25 session on a private
// server; keys go in with send-keys and the screen comes back with capture-pane.
#include "support/tmux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nocturne::testing::Cursor;
using nocturne::testing::playAllEnterInBoth;
using nocturne::testing::readFile;
using nocturne::testing::Rows;
using nocturne::testing::run;
using nocturne::testing::shellQuoted;
using nocturne::testing::Tmux;

// The 25 rows of a screen from its first rows; the rest are empty.
Rows screenOf(Rows rows) {
  rows.resize(25);
  return rows;
}

const std::string kHint =
    "If youjust hit enter a line will be put on the character sheet so after it is";
const std::string kHint2 = "printed you can write it in.";
const std::string kName = "What is the character's name? ";

// tmux drops the blanks at the end of a row.
std::string shown(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

Cursor after(const std::string& prompt, int row) {
  return {static_cast<int>(prompt.size()), row - 1};
}

TEST(Terminal, IdentityStepScreensRowByRow) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t;
  const Rows first = screenOf({kHint, kHint2, shown(kName)});
  ASSERT_TRUE(t.shows(first, after(kName, 3))) << ::testing::PrintToString(t.rows());
  // Every cell is drawn light grey on black.
  EXPECT_EQ(t.rows(true)[0].rfind("\x1B[37m\x1B[40m", 0), 0u) << t.rows(true)[0];

  const std::vector<std::string> prompts = {
      "Who is the player? ", "What chronicle is the character going to be used for? ",
      "What is the character's Haven? ", "What is the character's concept? ",
      "How old is the character? "};
  const std::vector<std::string> replies = {"Vlad", "   ", "", "Castle", "", "old"};
  Rows screen = first;
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    t.text(replies[i]);
    t.keys("Enter");
    screen[2 + i] = shown((i == 0 ? kName : prompts[i - 1]) + replies[i]);
    screen[3 + i] = shown(prompts[i]);
    ASSERT_TRUE(t.shows(screen, after(prompts[i], 4 + static_cast<int>(i))))
        << ::testing::PrintToString(t.rows());
  }
  t.text(replies[5]);
  t.keys("Enter");
  const Rows review = screenOf({
      "Name: Vlad",
      "Player: " + std::string(29, '_'),
      "Chronicle: " + std::string(26, '_'),
      "Haven: Castle",
      "Concept: " + std::string(28, '_'),
      "Age: old",
      "Is this okay? (Y/N)?",
  });
  ASSERT_TRUE(t.shows(review, after("Is this okay? (Y/N)? ", 7)))
      << ::testing::PrintToString(t.rows());
  // N repeats the step from its first screen.
  t.text("n");
  t.keys("Enter");
  EXPECT_TRUE(t.shows(first, after(kName, 3))) << ::testing::PrintToString(t.rows());
}

TEST(Terminal, LineEditorThroughRealKeys) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t;
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  auto expectReply = [&](const std::string& reply, int position) {
    EXPECT_TRUE(t.showsRow(3, shown(kName + reply)) && Tmux::eventually([&] {
                  return t.cursor() == Cursor{30 + position, 2};
                }))
        << "want \"" << reply << "\" at " << position << ", have " << t.rows()[2] << " "
        << t.cursor();
  };
  t.text("ab cd ef");
  t.keys("C-z F1 F5 PageUp Up Down");  // keys that edit nothing
  t.keys("C-Left C-Left IC");          // back two words, insert mode
  t.text("XY");
  t.keys("C-Right");  // to the next word, overwrite mode again
  t.text("Z");
  expectReply("ab XYcd Zf", 9);
  t.keys("Home DC End BSpace");
  expectReply("b XYcd Z", 8);
  t.keys("Left Left Left C-End Tab");  // erase to the end, blanks up to position 8
  t.text("q");
  t.keys("Right");  // at the end: appends a blank
  t.text("r");
  expectReply("b XYc   q r", 11);
  t.keys("Escape");
  expectReply("", 0);
  // 255 characters fill the reply: the 256th is refused.
  std::string full;
  while (full.size() < 255) full += std::to_string(full.size() % 10);
  t.text(full + "W");
  t.keys("Home");
  ASSERT_TRUE(Tmux::eventually([&] { return t.cursor() == Cursor{30, 2}; }));
  const Rows rows = t.rows();
  EXPECT_EQ(rows[2], kName + full.substr(0, 50));
  EXPECT_EQ(rows[3], full.substr(50, 80));
  EXPECT_EQ(rows[4], full.substr(130, 80));
  EXPECT_EQ(rows[5], full.substr(210));
  t.keys("Enter Enter Enter Enter Enter Enter");
  EXPECT_TRUE(t.showsRow(1, "Name: " + full.substr(0, 31))) << t.rows()[0];
}

// At "Hit any key to return to system": keys typed during the short pause are dropped, so
// press until one is taken.
void pressUntilEnded(const Tmux& t) {
  for (int press = 0; press < 20 && !t.status(); ++press) {
    t.keys("x");
    for (int wait = 0; wait < 50 && !t.status(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

// Keypad transmit mode while the program runs (tmux then sends the application forms of the
// cursor and keypad keys), no mouse reports though another program left them on, and the key
// forms of other terminals (sent as bytes): each edits as it should, and mouse reports and Alt
// combinations change nothing.
TEST(Terminal, KeyFormsOfEveryModeAndTerminal) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "printf '\\033[?1000h\\033[?1006h'");
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  const std::string flags = "'#{keypad_flag}#{keypad_cursor_flag}#{mouse_any_flag}'";
  EXPECT_EQ(t.tmux("display-message -p -t t " + flags), "110\n");
  t.text("ab cd");
  t.keys("Home");
  t.keys("-H 1b 5b 50");     // st's Delete
  t.keys("-H 1b 5b 34 68");  // st's Insert
  t.keys("X KP1 Left");      // the keypad's 1, Left in the cursor keys' application form
  ASSERT_TRUE(t.showsRow(3, kName + "X1b cd"));
  t.keys("-H 1b 5b 4a");                                         // st's Ctrl+End
  t.keys("-H 1b 5b 4d 20 21 21 1b 5b 3c 30 3b 31 32 3b 35 4d");  // X10 and SGR mouse reports
  t.keys("M-Enter M-BSpace M-a");
  t.keys("Home End");
  t.text("y");
  EXPECT_TRUE(t.shows(screenOf({kHint, kHint2, kName + "Xy"}), after(kName + "Xy", 3)))
      << ::testing::PrintToString(t.rows());
  t.keys("Enter");
  ASSERT_TRUE(t.showsRow(4, shown("Who is the player? ")));
  t.keys("C-c");
  ASSERT_TRUE(t.showsRow(5, "Hit any key to return to system"));
  pressUntilEnded(t);
  EXPECT_EQ(t.waitForExit(), 0);
  EXPECT_EQ(t.tmux("display-message -p -t t " + flags), "000\n");
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
}

TEST(Terminal, BreakWhileTypingEndsWithStatusZeroAndTheTerminalAsFound) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t;
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  t.text("abc");
  t.keys("C-c");
  ASSERT_TRUE(t.showsRow(3, kName + "abc*Break*")) << t.rows()[2];
  ASSERT_TRUE(t.showsRow(4, "Hit any key to return to system"));
  pressUntilEnded(t);
  EXPECT_EQ(t.waitForExit(), 0);
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
  EXPECT_EQ(t.cursor(), (Cursor{0, 4}));  // the row below the last output
}

// Every signal whose default action ends the process, but SIGPIPE and SIGXFSZ (ignored).
std::vector<int> endSignals() {
  std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGQUIT, SIGINT,  SIGSEGV, SIGABRT,
                              SIGBUS,    SIGFPE,  SIGILL,  SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGSYS};
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  signals.push_back(SIGRTMIN);
  signals.push_back(SIGRTMAX);
  return signals;
}

TEST(Terminal, SignalsFromOutsideGiveTheTerminalBackAndKillAsTheSignal) {
  NOCTURNE_NEEDS_TMUX();
  for (int signal : endSignals()) {
    SCOPED_TRACE(strsignal(signal));
    Tmux t;
    ASSERT_TRUE(t.showsRow(3, shown(kName)));
    t.text("abc");
    t.keys("IC");  // insert mode: the cursor shape changes, and must come back
    ASSERT_TRUE(t.showsRow(3, kName + "abc"));
    ASSERT_NE(t.settingsNow(), t.settingsBefore());  // raw mode while it runs
    ::kill(t.pid(), signal);
    EXPECT_EQ(t.waitForExit(), 128 + signal);
    EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
    // The shell's own line ("Terminated") goes to the row below the last output.
    const Rows rows = t.rows();
    EXPECT_EQ(rows[2], kName + "abc");
    const int shellLines = rows[3].empty() ? 0 : 1;
    EXPECT_EQ(t.cursor(), (Cursor{0, 3 + shellLines})) << rows[3];
  }
}

// Ignored when the program starts, they stay ignored; SIGXFSZ the program ignores itself.
TEST(Terminal, SignalsIgnoredFromTheStartStayIgnored) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "trap '' USR1 ALRM TERM");
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  for (int signal : {SIGUSR1, SIGALRM, SIGTERM, SIGXFSZ}) ::kill(t.pid(), signal);
  t.text("abc");
  EXPECT_TRUE(t.showsRow(3, kName + "abc")) << t.screen();
  EXPECT_FALSE(t.status().has_value());
  ::kill(t.pid(), SIGUSR2);
  EXPECT_EQ(t.waitForExit(), 128 + SIGUSR2);
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
}

// A process that has ended (gone, or a zombie nobody reaps).
bool ended(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
}

TEST(Terminal, LostTerminalEndsTheProgramQuietly) {
  NOCTURNE_NEEDS_TMUX();
  {
    Tmux t;
    ASSERT_TRUE(t.showsRow(3, shown(kName)));
    const pid_t pid = t.pid();
    t.hangUp();  // SIGHUP
    EXPECT_TRUE(Tmux::eventually([&] { return ended(pid); }));
  }
  {
    Tmux t("", "trap '' HUP");  // hang-up ignored: reads and writes fail instead
    ASSERT_TRUE(t.showsRow(3, shown(kName)));
    const pid_t pid = t.pid();
    t.hangUp();
    EXPECT_TRUE(Tmux::eventually([&] { return ended(pid); }));
    EXPECT_EQ(t.waitForExit(), 1);
  }
}

const std::string kSaveQuestion = "Do you want to save the character to a file? (Y/N)?";

// Answers every question up to the save offer: Y to the confirmations, Enter (a random pick)
// elsewhere, any key at the key waits; then the reply to the offer.
void answerUpToTheSave(const Tmux& t, const std::string& saveReply) {
  for (int presses = 0; presses < 400 && !t.status(); ++presses) {
    const Rows before = t.rows();
    const Cursor cursorBefore = t.cursor();
    const std::string& row = before[cursorBefore.y];
    if (row.find("Is this okay? (Y/N)?") != std::string::npos) t.text("y");
    if (row == kSaveQuestion) t.text(saveReply);
    t.keys("Enter");
    if (row == kSaveQuestion) return;
    Tmux::eventually(
        [&] { return t.status() || t.rows() != before || t.cursor() != cursorBefore; });
  }
}

// No save: the program ends; a key more would reach the shell.
TEST(Terminal, NormalEndLeavesTheTerminalAsFound) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t;
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  const std::string& save = kSaveQuestion;
  answerUpToTheSave(t, "");
  EXPECT_EQ(t.waitForExit(), 0) << ::testing::PrintToString(t.rows());
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
  const Rows rows = t.rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), save), rows.end())
      << ::testing::PrintToString(rows);
}

// Past a file size limit (ulimit -f, here 1 KiB) the save fails with the report, and the
// terminal comes back as it was, instead of the program dying by SIGXFSZ in raw mode.
TEST(Terminal, AFileSizeLimitEndsTheSaveWithTheReport) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "ulimit -f 2");
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  answerUpToTheSave(t, "y");
  ASSERT_TRUE(t.showsText("Where do you want the file to be saved?")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.showsText("What do you want the file to be called?")) << t.screen();
  t.keys("Enter");
  EXPECT_TRUE(t.showsText("Disk full in module NOCTURNE at address 0002:01C6")) << t.screen();
  ASSERT_TRUE(t.showsText("Hit any key to return to system")) << t.screen();
  pressUntilEnded(t);
  EXPECT_EQ(t.waitForExit(), 1) << t.screen();
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
}

TEST(Terminal, SmallWindowShowsTheNoticeAndRepaintsExactly) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t;
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  t.text("abc");
  ASSERT_TRUE(t.showsRow(3, kName + "abc"));
  const Rows screen = t.rows(true);
  const Cursor cursor = t.cursor();
  t.tmux("resize-window -t t -x 60 -y 20");
  // The notice, wrapped inside the window's width.
  EXPECT_TRUE(t.showsRow(1, "Please make this window at least 80 columns wide and 24 rows"));
  EXPECT_EQ(t.rows()[1], "high.");
  t.text("d");  // keys answer nothing while it shows
  t.keys("Enter");
  ASSERT_TRUE(Tmux::eventually([&] { return t.inputWaiting() == 0; }));
  t.tmux("resize-window -t t -x 80 -y 25");
  EXPECT_TRUE(Tmux::eventually([&] { return t.rows(true) == screen && t.cursor() == cursor; }))
      << ::testing::PrintToString(t.rows(true));
  // A larger window repaints the same screen in its top-left corner.
  t.tmux("resize-window -t t -x 100 -y 30");
  EXPECT_TRUE(Tmux::eventually([&] {
    const Rows r = t.rows();
    return r.size() == 30 && r[2] == kName + "abc" && t.cursor() == cursor;
  }));
}

// The process has taken every signal sent to it and sleeps again (in its key wait, or stopped).
bool signalsTaken(pid_t pid) {
  const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  auto field = [&status](const std::string& name) {
    const auto at = status.find("\n" + name + ":");
    if (at == std::string::npos) return std::string();
    const auto start = status.find_first_not_of(" \t", at + name.size() + 2);
    return status.substr(start, status.find('\n', start) - start);
  };
  const std::string state = field("State");
  return field("SigPnd").find_first_not_of('0') == std::string::npos &&
         field("ShdPnd").find_first_not_of('0') == std::string::npos &&
         (state.starts_with("S") || state.starts_with("T"));
}

TEST(Terminal, StopFromOutsideGivesTheTerminalBackUntilContinued) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "set -m");  // a shell with job control, so that the stop really stops
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  t.text("abc");
  ASSERT_TRUE(t.showsRow(3, kName + "abc"));
  const Rows screen = t.rows();
  ::kill(t.pid(), SIGTSTP);
  // The shell reports the stopped job below the last output.
  EXPECT_TRUE(t.showsText("Stopped")) << ::testing::PrintToString(t.rows());
  EXPECT_EQ(t.settingsNow(), t.settingsBefore());
  t.resume();
  EXPECT_TRUE(Tmux::eventually([&] { return t.settingsNow() != t.settingsBefore(); }));
  t.text("d");
  Rows withD = screen;
  withD[2] += "d";
  EXPECT_TRUE(t.shows(withD, after(kName + "abcd", 3))) << ::testing::PrintToString(t.rows());
  t.keys("Enter");
  EXPECT_TRUE(t.showsRow(4, shown("Who is the player? ")));
}

// Ctrl+Z as in every full-screen program: the terminal given back while stopped, and after fg
// the screen exactly as it was (insert mode's cursor too), the reply going on.
TEST(Terminal, CtrlZStopsAndFgRepaintsExactly) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "set -m");
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  t.text("abc");
  t.keys("Left IC");
  ASSERT_TRUE(t.showsRow(3, kName + "abc"));
  const Rows screen = t.rows(true);
  const Cursor cursor = t.cursor();
  t.keys("C-z");
  EXPECT_TRUE(t.showsText("Stopped")) << ::testing::PrintToString(t.rows());
  EXPECT_EQ(t.settingsNow(), t.settingsBefore());
  t.resume();
  EXPECT_TRUE(Tmux::eventually([&] { return t.rows(true) == screen && t.cursor() == cursor; }))
      << ::testing::PrintToString(t.rows(true));
  t.text("d");  // still in insert mode
  EXPECT_TRUE(t.showsRow(3, kName + "abdc")) << t.rows()[2];
  t.keys("Enter");
  EXPECT_TRUE(t.showsRow(4, shown("Who is the player? ")));
  t.keys("C-c");
  ASSERT_TRUE(t.showsRow(5, "Hit any key to return to system"));
  pressUntilEnded(t);
  EXPECT_EQ(t.waitForExit(), 0);
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
}

// A stopped program killed from the shell (`kill %1` sends SIGTERM, then SIGCONT) ends by the
// signal. The terminal was given back at the stop and is the shell's now: the way out leaves it
// alone, since touching it from the background would only stop the program again (SIGTTOU).
TEST(Terminal, KilledWhileStoppedEndsByTheSignal) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "set -m");
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  const pid_t pid = t.pid();
  t.keys("C-z");
  ASSERT_TRUE(t.showsText("Stopped")) << ::testing::PrintToString(t.rows());
  ::kill(pid, SIGTERM);
  ::kill(pid, SIGCONT);
  EXPECT_TRUE(Tmux::eventually([&] { return ended(pid); }));
  EXPECT_EQ(t.settingsNow(), t.settingsBefore());
}

// Continued in the background (bg, or SIGCONT from outside) with SIGTTIN and SIGTTOU ignored
// from the start, a read of the terminal fails instead of stopping the program: it waits for
// the foreground as a stop does, and goes on where it was once brought back.
TEST(Terminal, ContinuedInTheBackgroundWithReadsIgnoredWaitsForTheForeground) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("", "set -m; trap '' TTIN TTOU");
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  const pid_t pid = t.pid();
  t.keys("C-z");
  ASSERT_TRUE(t.showsText("Stopped")) << ::testing::PrintToString(t.rows());
  ::kill(pid, SIGCONT);
  t.text("x");  // typed while it runs in the background: a read there fails
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(ended(pid));
  t.resume();
  EXPECT_TRUE(t.showsRow(3, kName + "x")) << ::testing::PrintToString(t.rows());
  t.keys("C-c");
  ASSERT_TRUE(t.showsText("Hit any key to return to system"));
  pressUntilEnded(t);
  EXPECT_EQ(t.waitForExit(), 0);
}

// Without job control the kernel drops the stop (the process group is orphaned): the program
// goes on at once, so it must not stay in the settings it gave back for the stop.
TEST(Terminal, StopThatDoesNotStopGoesOnInRawMode) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t;
  ASSERT_TRUE(t.showsRow(3, shown(kName)));
  t.text("abc");
  ASSERT_TRUE(t.showsRow(3, kName + "abc"));
  const Rows screen = t.rows();
  ::kill(t.pid(), SIGTSTP);
  ASSERT_TRUE(Tmux::eventually([&] { return signalsTaken(t.pid()); }));
  t.text("d");
  Rows withD = screen;
  withD[2] += "d";
  EXPECT_TRUE(t.shows(withD, after(kName + "abcd", 3))) << ::testing::PrintToString(t.rows());
  EXPECT_NE(t.settingsNow(), t.settingsBefore());
}

// Inside a multiplexer TERM names the terminal outside, not what the multiplexer can repeat:
// with TERM=xterm-256color in tmux (a common setting) every screen, the sheet's rules
// included, is the one a terminal without REP shows.
TEST(Terminal, AnXtermNameInsideTmuxDrawsWhatTmuxCanRepeat) {
  NOCTURNE_NEEDS_TMUX();
  Tmux xterm("", "export TERM=xterm-256color"), plain("", "export TERM=vt220");
  ASSERT_TRUE(xterm.showsText("What is the character's name?"));
  auto same = [&] { return xterm.rows() == plain.rows() && xterm.cursor() == plain.cursor(); };
  ASSERT_TRUE(playAllEnterInBoth(xterm, plain, same));
  xterm.keys("Enter");
  plain.keys("Enter");
  EXPECT_EQ(xterm.waitForExit(), 0);
  EXPECT_EQ(plain.waitForExit(), 0);
}

// Entered with a cleared environment, nothing says the program runs inside tmux: tmux's own
// answer to the probe decides, and the sheet's rules are drawn whole.
TEST(Terminal, TmuxHiddenByAClearedEnvironmentDrawsWhatTmuxCanRepeat) {
  NOCTURNE_NEEDS_TMUX();
  Tmux hidden("", "unset TMUX STY; export TERM=xterm"), plain("", "export TERM=vt220");
  ASSERT_TRUE(hidden.showsText("What is the character's name?"));
  auto same = [&] { return hidden.rows() == plain.rows() && hidden.cursor() == plain.cursor(); };
  ASSERT_TRUE(playAllEnterInBoth(hidden, plain, same));
  hidden.keys("Enter");
  plain.keys("Enter");
  EXPECT_EQ(hidden.waitForExit(), 0);
  EXPECT_EQ(plain.waitForExit(), 0);
}

TEST(Terminal, RepliesFromAStreamAreDrawnOnTheTerminal) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("< /dev/null");
  // Without raw mode the settings are never touched; the end of input is the fatal report.
  EXPECT_TRUE(t.waitForExit().has_value());
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
  const Rows rows = t.rows();
  EXPECT_EQ(rows[2], shown(kName));
  EXPECT_EQ(rows[3], "Input past end of file in module NOCTURNE at address 0001:01A4");
}

TEST(Terminal, KeysFromTheTerminalWithTheTranscriptRedirected) {
  NOCTURNE_NEEDS_TMUX();
  Tmux t("> transcript.txt");
  ASSERT_TRUE(Tmux::eventually([&] {
    return readFile(t.dir() / "transcript.txt").find("What is the character's name? ") !=
           std::string::npos;
  }));
  t.text("Vl");
  t.keys("Left BSpace End");  // the line editor works in raw mode: "l" remains
  t.text("ad");
  t.keys("Enter");
  EXPECT_TRUE(Tmux::eventually([&] {
    return readFile(t.dir() / "transcript.txt").find("name? lad\n") != std::string::npos;
  })) << readFile(t.dir() / "transcript.txt");
  t.keys("C-c");
  EXPECT_EQ(t.waitForExit(), 0);
  EXPECT_EQ(t.settingsAfter(), t.settingsBefore());
}

}  // namespace
