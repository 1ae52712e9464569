#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/platform.h"
#include "cli/quoted_text.h"
#include "console/file_error.h"
#include "console/random_source.h"
#include "flow/creation_flow.h"
#include "flow/random_characters.h"
#include "flow/show_sheets.h"
#include "sheet/sheet_formats.h"

#ifndef NOCTURNE_VERSION
#define NOCTURNE_VERSION "unknown"
#endif

namespace nocturne::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr std::string_view kProgram = "nocturne";

void report(std::string_view message) {
  platform::writeStandardError(std::string(kProgram) + ": " + std::string(message) + "\n");
}

int usageError(std::string_view message) {
  report(message);
  platform::writeStandardError("Try 'nocturne --help'.\n");
  return kUsageError;
}

// The message for an errno. The Windows runtime has none for a drive that is not ready or media
// it does not recognise; the save's messages name them there.
std::string errorText(int error) {
  if (error == kDeviceName) return "the name of a device (--force writes to the device)";
  if (error == EISDIR) return "it is a folder, not a file";
#ifndef ENOMEDIUM
  if (error == kDiskNotReady || error == kUnknownMedia) return std::string(fileErrorMessage(error));
#endif
  return std::strerror(error);
}

// Paths are UTF-8 both ways, also where the system's narrow strings are another code page.
std::filesystem::path pathOf(std::string_view utf8) {
  return std::u8string(utf8.begin(), utf8.end());
}

std::string textOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string inQuotes(const std::filesystem::path& path) {
  return quotedText(textOf(path));
}

// A word the shell takes as it is.
std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + '\'';
}

// --seed random, and --random without --seed.
bool seedFromSystem(const Options& options) {
  return options.seedKind == SeedKind::system ||
         (options.seedKind == SeedKind::standard && options.action == Action::random);
}

// A state from the system's random source; nothing, reported, when it cannot be read.
std::optional<std::uint32_t> systemSeed() {
  std::uint32_t value = 0;
  if (const int error = platform::systemRandom(value); error != 0) {
    report("cannot read the system's random source: " + errorText(error));
    return std::nullopt;
  }
  return value & (RandomSource::kStates - 1);
}

std::string_view trimmedBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// The paper libpaper's configuration names: the first word of its first line that is not blank
// or a comment.
std::string_view configuredPaper(std::string_view configuration) {
  while (!configuration.empty()) {
    const auto end = configuration.find('\n');
    const std::string_view line = trimmedBlanks(configuration.substr(0, end));
    configuration.remove_prefix(end == std::string_view::npos ? configuration.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    return line.substr(0, line.find_first_of(" \t"));
  }
  return {};
}

// --paper, else PAPERSIZE, else the configuration file, where they name a paper we have; a4
// otherwise. The date is SOURCE_DATE_EPOCH's, for builds that must be reproducible; without it
// the file has none, so the same character always gives the same bytes.
PdfSettings pdfSettings(const Options& options) {
  PdfSettings settings;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    const std::string_view digits = trimmedBlanks(epoch);
    std::int64_t seconds = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    if (!digits.empty() && digits.front() != '-' && result.ec == std::errc() &&
        result.ptr == digits.data() + digits.size())
      settings.created = seconds;
  }
  if (options.paper) {
    settings.paper = *options.paper;
  } else if (const char* named = std::getenv("PAPERSIZE");
             named && paperNamed(trimmedBlanks(named))) {
    settings.paper = *paperNamed(trimmedBlanks(named));
  } else if (const auto paper = paperNamed(configuredPaper(platform::paperConfiguration()))) {
    settings.paper = *paper;
  }
  return settings;
}

int writeFile(const std::filesystem::path& path, std::string_view bytes, bool force) {
  return platform::writeFile(textOf(path), bytes,
                             force ? WritePolicy::replace : WritePolicy::keepExisting);
}

bool reportWriteFailure(const std::filesystem::path& path, int error) {
  if (error == 0) return true;
  report("cannot write " + inQuotes(path) + ": " + errorText(error));
  return false;
}

// Refuses, before anything is written, a path that names a folder, and without --force one
// that names an existing file.
bool mayWrite(const std::vector<std::filesystem::path>& paths, bool force) {
  for (const std::filesystem::path& path : paths) {
    std::error_code ignored;
    // A folder is never replaced, --force or not.
    if (!path.has_filename() || std::filesystem::is_directory(path, ignored)) {
      report("cannot write " + inQuotes(path) + ": " + errorText(EISDIR));
      return false;
    }
    if (!force && std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
      report(inQuotes(path) + " exists (--force replaces it)");
      return false;
    }
  }
  return true;
}

// Collects what goes to standard output and writes it in large pieces. A failed write is
// reported once, except a closed pipe: whoever read the output wanted no more of it.
class Output {
 public:
  bool add(std::string_view bytes) {
    buffer_ += bytes;
    return buffer_.size() < kChunk || flush();
  }
  bool flush() {
    if (failed_) return false;
    const int error = platform::writeStandardOutput(buffer_);
    buffer_.clear();
    if (error == 0) return true;
    failed_ = true;
    if (error != EPIPE) report("cannot write to standard output: " + errorText(error));
    return false;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  std::string buffer_;
  bool failed_ = false;
};

// The help and version texts: a write that fails is reported as the batch's is.
int writeToStandardOutput(std::string_view text) {
  Output out;
  return out.add(text) && out.flush() ? 0 : kFailure;
}

// The files of --output for count characters, once it is sure that none is replaced without
// --force and the folder is there; nothing (reported) otherwise. No files for standard output.
std::optional<std::vector<std::filesystem::path>> batchFiles(const Options& options,
                                                             std::size_t count) {
  std::vector<std::filesystem::path> paths;
  if (!options.outputFolder) return paths;
  const std::string extension(sheetFormatExtension(options.format));
  for (std::size_t k = 1; k <= count; ++k)
    paths.push_back(pathOf(*options.outputFolder) / ("char" + std::to_string(k) + extension));
  if (!mayWrite(paths, options.force)) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(pathOf(*options.outputFolder), error);
  if (error) {
    report("cannot make the folder " + inQuotes(*options.outputFolder) + ": " + error.message());
    return std::nullopt;
  }
  return paths;
}

// Several characters on standard output as PDF are one document, written once all are made.
int writePdfDocument(const Options& options, std::uint32_t seed, const PdfSettings& pdf) {
  RandomSource random(seed);
  std::vector<Character> characters;
  makeRandomCharacters(random, options.count, {options.identity, options.menus},
                       [&](const Character& character, std::uint32_t) {
                         characters.push_back(character);
                         return true;
                       });
  Output out;
  const bool written =
      writePdfSheets(characters, pdf, [&](std::string_view bytes) { return out.add(bytes); });
  return written && out.flush() ? 0 : kFailure;
}

int makeBatch(const Options& options, const std::vector<std::filesystem::path>& paths,
              std::uint32_t seed) {
  RandomSource random(seed);
  Output out;
  bool ok = true;
  std::size_t made = 0;
  const PdfSettings pdf = pdfSettings(options);
  if (options.format == SheetFormat::pdf && paths.empty())
    return writePdfDocument(options, seed, pdf);
  const auto format = [&](const Character& character, std::uint32_t start) {
    return formatCharacter(character, options.format, start, pdf);
  };
  makeRandomCharacters(random, options.count, {options.identity, options.menus},
                       [&](const Character& character, std::uint32_t start) {
                         const std::string text = format(character, start);
                         if (!paths.empty()) {
                           const int error = writeFile(paths[made], text, options.force);
                           ok = reportWriteFailure(paths[made], error);
                         } else {
                           ok = (made == 0 || out.add(sheetFormatSeparator(options.format))) &&
                                out.add(text);
                         }
                         ++made;
                         return ok;
                       });
  if (paths.empty()) ok = out.flush() && ok;
  return ok ? 0 : kFailure;
}

// The characters in one format, one after another as a batch writes them to one stream; as PDF,
// one document.
std::string formatAll(const std::vector<ReadCharacter>& characters, SheetFormat format,
                      const PdfSettings& pdf) {
  if (format == SheetFormat::pdf) {
    std::vector<Character> all;
    all.reserve(characters.size());
    for (const ReadCharacter& one : characters) all.push_back(one.character);
    return pdfSheets(all, pdf);
  }
  std::string out;
  for (const ReadCharacter& one : characters) {
    if (!out.empty()) out += sheetFormatSeparator(format);
    out += formatCharacter(one.character, format, one.seed);
  }
  return out;
}

}  // namespace

// Reads --view's file; writes the exports, then the characters to --output or standard output,
// unless they are to be shown on the terminal (nothing is returned then).
std::optional<int> CommandLine::view() {
  const Options& options = parsed_.options;
  const bool standardInput = options.viewFile == "-";
  const std::string shown = standardInput ? "standard input" : options.viewFile;
  std::string bytes;
  const int error = standardInput ? platform::readStandardInput(bytes)
                                  : platform::readFile(textOf(pathOf(options.viewFile)), bytes);
  if (error != 0) {
    report(shown + ": " + errorText(error));
    return kFailure;
  }
  ReadCharacters read = readCharacters(bytes);
  if (!read.error.empty()) {
    report(shown + ": " + read.error);
    return kFailure;
  }
  std::vector<std::filesystem::path> exports;
  for (const Export& e : options.exports) exports.push_back(pathOf(e.path));
  if (!mayWrite(exports, options.force)) return kFailure;
  const auto paths = batchFiles(options, read.characters.size());
  if (!paths) return kFailure;
  int status = 0;
  const PdfSettings pdf = pdfSettings(options);
  for (const Export& e : options.exports) {
    const int failed =
        writeFile(pathOf(e.path), formatAll(read.characters, e.format, pdf), options.force);
    if (!reportWriteFailure(pathOf(e.path), failed)) status = kFailure;
  }
  if (!paths->empty()) {
    for (std::size_t k = 0; k < paths->size(); ++k) {
      const ReadCharacter& one = read.characters[k];
      const int failed =
          writeFile((*paths)[k], formatCharacter(one.character, options.format, one.seed, pdf),
                    options.force);
      if (!reportWriteFailure((*paths)[k], failed)) return kFailure;
    }
    return status;
  }
  if (options.formatGiven || standardInput || !platform::onTerminal()) {
    Output out;
    return out.add(formatAll(read.characters, options.format, pdf)) && out.flush() ? status
                                                                                   : kFailure;
  }
  viewed_ = std::move(read.characters);
  return std::nullopt;
}

CommandLine::CommandLine(int argc, const char* const* argv)
    : parsed_(parseCommandLine(argc, argv)) {}

std::optional<int> CommandLine::runWithoutDialogue() {
  const Options& options = parsed_.options;
  if (!parsed_.error.empty()) return usageError(parsed_.error);
  switch (options.action) {
    case Action::help:
      return writeToStandardOutput(usageText());
    case Action::version:
      return writeToStandardOutput(std::string(kProgram) + " " + NOCTURNE_VERSION + "\n");
    case Action::view:
      return view();
    case Action::random:
    case Action::dialogue:
      break;
  }
  if (seedFromSystem(options)) {
    const std::optional<std::uint32_t> seed = systemSeed();
    if (!seed) return kFailure;
    seed_ = *seed;
  } else {
    seed_ = options.seedKind == SeedKind::given ? options.seed : RandomSource::kStartState;
  }

  if (options.action == Action::random) {
    const auto paths = batchFiles(options, static_cast<std::size_t>(options.count));
    if (!paths) return kFailure;
    return finish(makeBatch(options, *paths, seed_));
  }
  std::vector<std::filesystem::path> paths;
  for (const Export& e : options.exports) paths.push_back(pathOf(e.path));
  if (!mayWrite(paths, options.force)) return kFailure;
  // Ninety answers are not to be lost to a folder that was never there.
  for (const std::filesystem::path& path : paths)
    if (const int error = platform::checkFolderTakesFiles(textOf(path.parent_path())); error != 0)
      return usageError("cannot write " + inQuotes(path) + ": " + errorText(error));
  // Read first: the file may be the one this dialogue's replies replace.
  if (options.replay) {
    std::string replies;
    if (const int error = platform::readWholeFile(*options.replay, replies); error != 0)
      return usageError("cannot read " + inQuotes(pathOf(*options.replay)) + ": " +
                        errorText(error));
    replay_ = std::move(replies);
  }
  if (options.logReplies) {
    if (const int error = log_.open(*options.logReplies); error != 0)
      return usageError("cannot write " + inQuotes(pathOf(*options.logReplies)) + ": " +
                        errorText(error));
  }
  return std::nullopt;
}

bool CommandLine::accessible() const {
  const char* variable = std::getenv("ACCESSIBLE");
  return parsed_.options.accessible || (variable != nullptr && *variable != '\0');
}

int CommandLine::playDialogue(Keyboard& keyboard, Display& display, bool interactive,
                              SheetFileSystem& files) {
  if (parsed_.options.action == Action::view)
    return showSheets(keyboard, display, interactive, viewed_);
  interactive_ = interactive;
  // Someone at a terminal may lose a long dialogue in many ways: its replies are always kept.
  if (interactive && !log_.isOpen()) {
    keepPath_ = platform::keptRepliesPath();
    if (!keepPath_.empty()) keepError_ = log_.open(keepPath_);
  }
  Keyboard* keys = &keyboard;
  std::optional<ReplayKeyboard> replay;
  if (replay_) keys = &replay.emplace(*keys, std::move(*replay_));
  std::optional<RecordingKeyboard> recording;
  if (log_.isOpen()) keys = &recording.emplace(*keys, log_);
  DialogueOutcome outcome = runDialogue(*keys, display, interactive, seed_, files);
  if (replay) replayLeft_ = replay->linesLeft();
  finished_ = std::move(outcome.character);
  savedPath_ = std::move(outcome.savedPath);
  saveFailed_ = outcome.saveFailed;
  return outcome.status;
}

// The replies up to the save offer, and the command that plays them back to it.
void CommandLine::offerTheSaveAgain() {
  if (log_.cutAtResumePoint() != 0 || log_.writeError() != 0) return;
  const std::string path = platform::absolutePath(log_.path());
  const std::string shown = inQuotes(pathOf(path));
  report("your replies up to the save question are kept in " + shown);
  std::string command = std::string(kProgram);
  if (seed_ != RandomSource::kStartState) command += " --seed " + std::to_string(seed_);
  // A path the message shows with escapes is not the shell's word for it.
  const bool plain = shown == '\'' + path + '\'';
  report("to answer it again: " + command + " --replay " + (plain ? shellQuoted(path) : shown));
}

int CommandLine::finish(int status) {
  const Options& options = parsed_.options;
  // A window that closes at the end, as a desktop launcher's does, leaves no other trace.
  if (interactive_ && savedPath_)
    report("the sheet is saved in " + inQuotes(pathOf(platform::absolutePath(*savedPath_))));
  bool exportFailed = false;
  if (finished_) {
    const PdfSettings pdf = pdfSettings(options);
    for (const Export& e : options.exports) {
      const int error = writeFile(pathOf(e.path), formatCharacter(*finished_, e.format, seed_, pdf),
                                  options.force);
      if (!reportWriteFailure(pathOf(e.path), error)) status = kFailure, exportFailed = true;
    }
  }
  if (interactive_ && (saveFailed_ || exportFailed) && log_.resumePointMarked())
    offerTheSaveAgain();
  if (keepError_ != 0)
    report("cannot keep the replies in " + inQuotes(pathOf(keepPath_)) + ": " +
           errorText(keepError_));
  else if (log_.writeError() != 0)
    report("cannot write the replies to " + inQuotes(pathOf(log_.path())) + ": " +
           errorText(log_.writeError()));
  if (replayLeft_ > 0)
    report(std::to_string(replayLeft_) + (replayLeft_ == 1 ? " reply" : " replies") + " of " +
           inQuotes(pathOf(*options.replay)) + " left over, not used");
  if (seedFromSystem(options))
    platform::writeStandardError("seed: " + std::to_string(seed_) + "\n");
  return status;
}

}  // namespace nocturne::cli
