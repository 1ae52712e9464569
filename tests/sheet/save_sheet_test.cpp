/*
 * Runs the save dialogue against a file system held in memory and checks the questions, the path
 * built from the replies, the bytes written and what remains after a failure. Scripted replies go
 * in through the harness; the code under test then asks the fake about names and folders, writes
 * in two rounds of open, write and close, and commits. The tests read the fake's maps to tell a
 * finished sheet from an abandoned one, and its log to see the order of calls. Each test makes its
 * own harness and fake, so nothing carries over.
 */
#include "sheet/save_sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "sheet/filled_character.h"
#include "sheet/sheet_file_system.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/save_dialogue.h"

namespace nocturne::testing {
namespace {

namespace fs = std::filesystem;

// The fake's desktop, already a UTF-8 name: the path takes it as it is.
#define DESKTOP "Skrivebord \xC3\xB8/"
// DESKTOP is a macro so that it joins the literal beside it at compile time, here and in the
// tables of paths below.
constexpr const char* kDefaultPath = DESKTOP "char1.txt";

// The file's lines without their CR LF; the text must end in CR LF.
std::vector<std::string> fileLinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // After the last match start stands just past the final CR LF, so it equals the size only if
  // nothing follows. For "ab\r\ncd" it stops at 4 of 6 and the check below fails; an empty text
  // gives no lines and passes.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "bytes after the last line break";
  return lines;
}

// FailureCase's PrintTo uses these values as indexes into its table of names, so the two must keep
// the same order.
enum class Op { openForWriting, openForAppending, write, close, commit };

// Files in memory; one chosen operation (the n-th of its kind) fails with a chosen errno. The
// content being written stays apart from the files until the commit.
class FakeFileSystem : public SheetFileSystem {
 public:
  // Committed content by path; a test may put files here beforehand to stand for existing ones.
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> pending;
  std::map<Handle, std::string> open;  // handle to path
  std::vector<std::string> log;
  struct Failure {
    Op op;
    int occurrence;
    int error;
  };
  // Empty means that every operation succeeds. The occurrence is counted down in place, so a
  // failure set here is used up by the run.
  std::optional<Failure> failure;

  // Matched by exact text: with "chars" in the set, "chars/" is not a folder.
  std::set<std::string> folders;
  // Left empty, it stands for a system where no home folder is known.
  std::string home;
  // Names as a Latin-1 file system keeps them: a character past U+00FF has no name there.
  bool latin1 = false;

  std::string defaultFolder() override { return DESKTOP; }
  // Content that is still pending does not count as existing; a folder does, so its name is not
  // free either.
  bool exists(const std::string& path) override {
    return files.count(path) > 0 || folders.count(path) > 0;
  }
  bool isFolder(const std::string& path) override { return folders.count(path) > 0; }
  std::string homeFolder() override { return home; }
  std::optional<std::string> systemName(std::string_view utf8) override {
    if (!latin1) return std::string(utf8);
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      if (b < 0x80) {
        bytes += utf8[i];
      } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
        // C2 and C3 lead the two-byte forms of U+0080 to U+00FF: the lead byte gives the top two
        // bits, the next byte the other six. For C3 A9, 3 << 6 is C0, and with 29 that makes E9,
        // é. The increment steps over the second byte.
        bytes += static_cast<char>(((b & 0x03) << 6) | (utf8[++i] & 0x3F));
      } else {
        // Longer sequences, and a lead byte with nothing after it, have no Latin-1 form, so the
        // whole name is refused.
        return std::nullopt;
      }
    }
    return bytes;
  }
  Opened openForWriting(const std::string& path) override {
    // Checked before pending is touched, so a failed open leaves no content behind to discard.
    if (int e = fails(Op::openForWriting)) return {-1, e};
    // Creates the entry or empties an old one: a new attempt at the same path does not continue
    // the last.
    pending[path].clear();
    return openHandle(path, "open for writing ");
  }
  Opened openForAppending(const std::string& path) override {
    if (int e = fails(Op::openForAppending)) return {-1, e};
    // The second round adds to what the first left pending, so it needs the same path and an
    // earlier open for writing.
    EXPECT_TRUE(pending.count(path)) << "appending to content never started";
    return openHandle(path, "open for appending ");
  }
  int write(Handle handle, std::string_view bytes) override {
    EXPECT_TRUE(open.count(handle)) << "write to a handle that is not open";
    // A failed write adds no bytes and no log entry, whereas a close or a commit is logged even
    // when it fails.
    if (int e = fails(Op::write)) return e;
    pending[open[handle]] += bytes;
    log.push_back("write");
    return 0;
  }
  int close(Handle handle) override {
    // The handle is gone even after a close that fails, so closing it a second time is reported
    // here.
    EXPECT_TRUE(open.count(handle)) << "close of a handle that is not open";
    open.erase(handle);
    log.push_back("close");
    return fails(Op::close);  // released either way
  }
  // Files another program makes while the sheet is written, just before the commit.
  std::map<std::string, std::string> appearing;
  std::set<std::string> mustBeNew;
  // Refuses a name already taken and remembers the path, because the name can still be taken
  // before the commit. The error is a plain EEXIST, which tells the caller to try another name.
  Opened openNewForWriting(const std::string& path) override {
    if (files.count(path) > 0) return {-1, EEXIST};
    mustBeNew.insert(path);
    return openForWriting(path);
  }
  int commit(const std::string& path) override {
    EXPECT_TRUE(open.empty()) << "commit with a file open";
    log.push_back("commit");
    // The other program's files must arrive before the check below, or the clash could not be
    // seen. insert leaves a path that already exists as it is.
    files.insert(appearing.begin(), appearing.end());
    appearing.clear();
    // The erase runs first and drops the mark whatever the outcome. On EEXIST, as on the chosen
    // failure below, the content stays pending, so the caller has to discard it.
    if (mustBeNew.erase(path) > 0 && files.count(path) > 0) return EEXIST;
    if (int e = fails(Op::commit)) return e;
    files[path] = pending[path];
    pending.erase(path);
    return 0;
  }
  // Harmless when nothing is pending for the path; the call is logged all the same.
  void discard(const std::string& path) override {
    log.push_back("discard");
    pending.erase(path);
  }

 private:
  // Returns 0 for success or the chosen errno. With occurrence 2 the first matching call counts
  // down to 1 and succeeds, the second reaches 0 and fails, and later ones go below 0 and succeed
  // again.
  int fails(Op op) {
    if (!failure || failure->op != op) return 0;
    return --failure->occurrence == 0 ? failure->error : 0;
  }
  Opened openHandle(const std::string& path, const std::string& what) {
    // Numbers are not reused, so a handle kept after its close is caught by the checks in write
    // and close.
    const Handle handle = nextHandle_++;
    open[handle] = path;
    log.push_back(what + path);
    return {handle, 0};
  }
  Handle nextHandle_ = 3;
};

TEST(SaveSheet, WritesTheGoldenSheetToTheDefaultPathInTwoPhases) {
  Harness<> h;
  FakeFileSystem files;
  EXPECT_EQ(save(h, filledCharacter(), {"Y", "", ""}, files), std::nullopt);

  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_TRUE(matchesGolden(files.files[kDefaultPath],
                            fs::path(NOCTURNE_TEST_DATA) / "sheet/filled_character.txt"));
  EXPECT_EQ(goldenSheet().size(), 3280u);  // 40 lines of 80 characters and CR LF
  // The full order matters: the file is closed between the rounds, and the commit comes once,
  // after the second close.
  EXPECT_EQ(files.log,
            (std::vector<std::string>{std::string("open for writing ") + kDefaultPath, "write",
                                      "close", std::string("open for appending ") + kDefaultPath,
                                      "write", "close", "commit"}));
  EXPECT_TRUE(files.open.empty());
  // The transcript includes the replies as typed; the two empty ones leave just the line end.
  EXPECT_EQ(transcriptOf(h),
            "Do you want to save the character to a file? (Y/N)? Y\n"
            "Where do you want the file to be saved? (default is the desktop)? \n"
            "What do you want the file to be called? (default is CHAR1)? \n");
}

TEST(SaveSheet, EveryLineIsEightyColumnsWithOneDigitNumbers) {
  for (const std::string& line : fileLinesOf(goldenSheet())) EXPECT_EQ(line.size(), 80u) << line;
}

TEST(SaveSheet, OnlyYesSavesAndTheOtherQuestionsAreAskedOnlyThen) {
  for (const char* reply : {"YES", "N", "", "n", " y2"}) {
    Harness<> h;
    FakeFileSystem files;
    EXPECT_EQ(save(h, filledCharacter(), {reply, "next"}, files), std::nullopt);
    EXPECT_TRUE(files.files.empty()) << reply;
    // The reply "next" must still be waiting: had the folder question been asked, it would have
    // been read.
    EXPECT_EQ(h.input.left(), 1u) << reply;
  }
  Harness<> h;
  FakeFileSystem files;
  save(h, filledCharacter(), {"y", "", ""}, files);
  EXPECT_EQ(files.files.count(kDefaultPath), 1u);
}

// No separator is put in after a folder that does not exist, and ".txt" is added even to a name
// that has it. The replies are in code page 437, so \x84, ä, becomes C3 A4 in the path.
TEST(SaveSheet, BuildsThePathFromTheRepliesAsTyped) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;
  };
  for (const Case& c :
       {Case{"C:\\temp", "bob", "C:\\tempbob.txt"}, Case{"", "bob.txt", DESKTOP "bob.txt.txt"},
        Case{"out/", "", "out/char1.txt"}, Case{"", "n\x84me", DESKTOP "n\xC3\xA4me.txt"},
        Case{"\x84/", "", "\xC3\xA4/char1.txt"}}) {
    Harness<> h;
    FakeFileSystem files;
    save(h, filledCharacter(), {"Y", c.folder, c.name}, files);
    // Stops the test here if nothing was saved, since begin() below needs an element.
    ASSERT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files.begin()->first, c.path);
  }
}

// The replies as the user means them: "~", a folder named without its final separator, and on
// a terminal the first free default name; anything else joined as typed.
TEST(SaveSheet, ReadsTheFolderAndNameRepliesAsTheUserMeansThem) {
  struct Case {
    const char* folder;
    const char* name;
    bool terminal;
    const char* path;
  };
  // "~" stands for the home folder only alone or before a slash. A separator is added only when
  // the folder exists: "~/chars" gets one, "~/none" does not, and "char" with "s" gives chars.txt.
  // The free default name is sought only on a terminal and only for an empty name reply; a typed
  // "char1" replaces the file there.
  const Case cases[] = {
      {"~", "", false, "/home/me/char1.txt"},
      {"~/chars/", "bob", false, "/home/me/chars/bob.txt"},
      {"~/chars", "", false, "/home/me/chars/char1.txt"},
      {"~/none", "", false, "/home/me/nonechar1.txt"},
      {"~chars", "", false, "~charschar1.txt"},
      {"/home/me/chars", "", false, "/home/me/chars/char1.txt"},
      {"chars", "bob", false, "chars/bob.txt"},
      {"char", "s", false, "chars.txt"},
      {"out/ch", "", false, "out/chchar1.txt"},
      // char1.txt and char2.txt are on the desktop already.
      {"", "", true, DESKTOP "char3.txt"},
      {"", "", false, DESKTOP "char1.txt"},
      {"", "char1", true, DESKTOP "char1.txt"},
      {"chars/", "", true, "chars/char1.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " | " + c.name + (c.terminal ? " | terminal" : ""));
    Harness<> h;
    FakeFileSystem files;
    files.home = "/home/me";
    files.folders = {"/home/me", "/home/me/chars", "chars"};
    files.files = {{DESKTOP "char1.txt", "first"}, {DESKTOP "char2.txt", "second"}};
    // The terminal flag is fixed when a Console is made, so each row builds its own on the
    // harness's input and display.
    Console console(h.input, h.display, c.terminal);
    h.input.add({"Y", c.folder, c.name});
    saveSheet(console, filledCharacter(), files);
    // Looking up a missing path yields an empty text, so a sheet saved elsewhere shows up as a
    // mismatch.
    EXPECT_EQ(files.files[c.path], goldenSheet());
    // Two rows save over char1.txt itself; in the others it must be untouched.
    if (std::string(c.path) != DESKTOP "char1.txt") {
      EXPECT_EQ(files.files[DESKTOP "char1.txt"], "first");
    }
    EXPECT_EQ(files.files[DESKTOP "char2.txt"], "second");
  }
}

// A free name taken by another program while the sheet is written: the sheet goes to the next
// one and the other file stays.
TEST(SaveSheet, AFreeNameTakenMeanwhileMovesTheSheetToTheNextOne) {
  Harness<> h;
  FakeFileSystem files;
  files.files[DESKTOP "char1.txt"] = "first";
  // char1 is taken, so char2 is chosen and opened as new. This file turns up at the commit, which
  // answers EEXIST; the list is then empty, so the second attempt, as char3, goes through.
  files.appearing[DESKTOP "char2.txt"] = "theirs";
  Console console(h.input, h.display, true);
  h.input.add({"Y", "", ""});
  saveSheet(console, filledCharacter(), files);
  EXPECT_EQ(files.files[DESKTOP "char2.txt"], "theirs");
  EXPECT_EQ(files.files[DESKTOP "char3.txt"], goldenSheet());
  EXPECT_EQ(files.files[DESKTOP "char1.txt"], "first");
  // The abandoned attempt at char2 must have been discarded.
  EXPECT_TRUE(files.pending.empty());
}

// Where no home is known (Windows), "~" is a name like any other.
TEST(SaveSheet, WithoutAHomeFolderTheTildeIsAName) {
  Harness<> h;
  FakeFileSystem files;
  save(h, filledCharacter(), {"Y", "~", "x"}, files);
  EXPECT_EQ(files.files.count("~x.txt"), 1u);
}

// The path in the file system's own character set; a character it lacks is a bad file name,
// reported before anything is opened.
TEST(SaveSheet, NamesAreWrittenInTheFileSystemsCharacterSet) {
  Harness<> h;
  FakeFileSystem files;
  files.latin1 = true;
  save(h, filledCharacter(), {"Y", "caf\x82/", "Zo\x89"}, files);  // café/ and Zoë
  EXPECT_EQ(files.files.count("caf\xE9/Zo\xEB.txt"), 1u);

  Harness<> bad;
  FakeFileSystem latin1;
  latin1.latin1 = true;
  // The cross lies far beyond U+00FF, so systemName refuses it and the program ends with code 1.
  EXPECT_EQ(save(bad, filledCharacter(), {"Y", "", "\xCE"}, latin1), 1);  // a box-drawing cross
  EXPECT_TRUE(latin1.files.empty());
  EXPECT_TRUE(latin1.log.empty());
  EXPECT_NE(transcriptOf(bad).find("\nBad file name in module NOCTURNE"), std::string::npos);
}

TEST(SaveSheet, FieldsAreWrittenAsHeldWithNulBytesForThoseNeverAssigned) {
  Harness<> h;
  FakeFileSystem files;
  // Nothing but the haven is assigned, so the other fixed-width texts still hold their NULs.
  Character c;
  c.haven = "Ch\x83teau";  // code page 437, as typed: not converted
  save(h, c, {"Y", "", ""}, files);
  const std::vector<std::string> lines = fileLinesOf(files.files[kDefaultPath]);
  ASSERT_EQ(lines.size(), 40u);
  // An assigned field is padded with blanks: 7 characters and 23 blanks fill the haven's 30.
  EXPECT_EQ(lines[5], "|   Physical     Social      Mental    | Haven: Ch\x83teau" +
                          std::string(23, ' ') + " |");
  EXPECT_EQ(lines[1], "| Name: " + std::string(31, '\0') + "| Sex:      Generation: 13        |");
  EXPECT_EQ(lines[15], "| " + std::string(15, '\0') + std::string(22, ' ') +
                           "| Nature: " + std::string(14, '\0') + std::string(16, ' ') + "|");
}

TEST(SaveSheet, ALineOfAnotherLengthIsWrittenWholeAndTheOthersStayAtEighty) {
  struct Case {
    // Lambdas that capture nothing convert to this plain function pointer.
    void (*change)(Character&);
    std::size_t line;  // from 1
    std::string expected;
  };
  const std::vector<Case> cases = {
      // A rating of 13: 81 characters, the closing piece one column further right.
      {[](Character& c) { c.knowledges[9] = 13; }, 30,
       "| Subterfuge:   2            Survival:   1              Science:       13       |"},
      // A Background slot that received no name: the line is 10 characters shorter.
      {[](Character& c) { c.backgroundNames[2].clear(); }, 35,
       "| " + std::string(27, ' ') + "| Instinct:     1" + std::string(23, ' ') + "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Harness<> h;
    FakeFileSystem files;
    Character character = filledCharacter();
    c.change(character);
    save(h, character, {"Y", "", ""}, files);
    const std::string bytes = files.files[kDefaultPath];
    // Only the changed line moves the total: 81 characters give 3281 bytes, 70 give 3270.
    EXPECT_EQ(bytes.size(), 3280 + c.expected.size() - 80);
    const std::vector<std::string> lines = fileLinesOf(bytes);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[c.line - 1], c.expected);
    for (std::size_t n = 0; n < lines.size(); ++n)
      if (n != c.line - 1) {
        EXPECT_EQ(lines[n].size(), 80u) << "line " << n + 1;
      }
  }
}

// The occurrence picks the round: write 1 belongs to the first opening, write 2 to the one for
// appending.
struct FailureCase {
  Op op;
  int occurrence;
  int error;
  const char* report;
  // The operation and its occurrence, as in "Write2"; also what GoogleTest prints for the case.
  friend void PrintTo(const FailureCase& c, std::ostream* os) {
    constexpr std::array<const char*, 5> kNames = {"OpenForWriting", "OpenForAppending", "Write",
                                                   "Close", "Commit"};
    *os << kNames[static_cast<std::size_t>(c.op)] << c.occurrence;
  }
};

class SaveSheetFailure : public ::testing::TestWithParam<FailureCase> {};

// Over an older file and where there was none: the files are as before, the new content gone.
TEST_P(SaveSheetFailure, EndsWithTheReportLeavingTheFilesAsTheyWere) {
  const FailureCase& c = GetParam();
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "over an older file" : "no file before");
    Harness<> h;
    FakeFileSystem files;
    if (older) files.files[kDefaultPath] = "older";
    // Copied after the older file is put in, so the comparison below covers both its content and
    // the absence of new files.
    const auto before = files.files;
    files.failure = FakeFileSystem::Failure{c.op, c.occurrence, c.error};
    EXPECT_EQ(save(h, filledCharacter(), {"Y", "", ""}, files), 1);
    EXPECT_TRUE(files.open.empty()) << "a file was left open";
    const std::string transcript = transcriptOf(h);
    // The two line breaks require an empty line between the dialogue and the report.
    EXPECT_NE(transcript.find(std::string("\n\n") + c.report + "\n"), std::string::npos)
        << transcript;
    EXPECT_EQ(files.files, before);
    EXPECT_TRUE(files.pending.empty());
  }
}

// The wording follows the errno and the address the operation: ENOSPC is "Disk full" from a write
// and from a close, while EIO from a close is a device error. Both rounds share their addresses,
// and a failed commit reports the one used for close. Operation and occurrence together name the
// test, so no pair may appear twice.
INSTANTIATE_TEST_SUITE_P(
    EachOperation, SaveSheetFailure,
    ::testing::Values(
        FailureCase{Op::openForWriting, 1, ENOENT,
                    "Path not found in module NOCTURNE at address 0002:0112"},
        FailureCase{Op::write, 1, ENOSPC, "Disk full in module NOCTURNE at address 0002:01C6"},
        FailureCase{Op::close, 1, EIO, "Device I/O error in module NOCTURNE at address 0002:0224"},
        FailureCase{Op::openForAppending, 1, EACCES,
                    "Path/File access error in module NOCTURNE at address 0002:0168"},
        FailureCase{Op::write, 2, EFBIG, "Disk full in module NOCTURNE at address 0002:01C6"},
        FailureCase{Op::close, 2, ENOSPC, "Disk full in module NOCTURNE at address 0002:0224"},
        FailureCase{Op::commit, 1, EXDEV,
                    "Device I/O error in module NOCTURNE at address 0002:0224"}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace nocturne::testing
