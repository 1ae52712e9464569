#include "console/console.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console/file_error.h"
#include "console/line_editor.h"
#include "console/number_text.h"
#include "console/program_exit.h"
#include "console/reply_conversion.h"
#include "console/transcript.h"

namespace nocturne {

// Where a reply stands on the screen while it is typed: it starts right after "? " and runs on
// over as many rows as it needs, scrolling the text area when it reaches past row 24.
template <class Scroll>
class ReplyLayout {
 public:
  ReplyLayout(Screen& screen, int colour, Scroll scroll)
      : screen_(screen),
        colour_(colour),
        scroll_(std::move(scroll)),
        start_((screen.row() - 1) * kColumns + (screen.column() - 1)),
        startsPastEnd_(screen.pastEnd()) {}

  // Lays the text out from the start and puts the cursor at the editing position.
  void show(const std::string& text, std::size_t position) {
    const int length = static_cast<int>(text.size());
    const int end = start_ + length;  // the cell after the last character
    // At the end of a reply that fills its last row, the cursor is past the end of that row.
    const bool pastEnd = static_cast<std::size_t>(length) == position && end % kColumns == 0 &&
                         (length > 0 || startsPastEnd_);
    const int cursorCell = start_ + static_cast<int>(position);
    int cursorRow = pastEnd ? (cursorCell - 1) / kColumns + 1 : cursorCell / kColumns + 1;
    int lastRow = length > 0 ? (end - 1) / kColumns + 1 : cursorRow;
    while (std::max(lastRow, cursorRow) > kTextRows) {
      scroll_();
      start_ -= kColumns;
      --lastRow, --cursorRow;
    }
    for (int i = 0; i < std::max(length, shown_); ++i) {
      const int cell = start_ + i;
      const auto ch = i < length ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
      screen_.at(cell / kColumns + 1, cell % kColumns + 1) = {ch,
                                                              static_cast<std::uint8_t>(colour_)};
    }
    shown_ = length;
    const int column = pastEnd ? kPastEnd : (start_ + static_cast<int>(position)) % kColumns + 1;
    screen_.moveCursor(cursorRow, column);
  }

  // The reply as it stands on the screen, with '\n' where it wraps to a new row.
  std::string shownWithWraps(const std::string& text) const {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool rowStart = (start_ + static_cast<int>(i)) % kColumns == 0;
      if (rowStart && (i > 0 || startsPastEnd_)) shown += '\n';
      shown += text[i];
    }
    return shown;
  }

 private:
  Screen& screen_;
  int colour_;
  Scroll scroll_;  // a plain callable: no type-erased call set up for every reply
  int start_;      // cell index of the first character; a past-the-end start is the next row's
  bool startsPastEnd_;
  int shown_ = 0;
};

namespace {

constexpr std::string_view kZoneBlanks = "              ";

}  // namespace

Console::Console(Keyboard& keyboard, Display& display, bool interactive)
    : keyboard_(keyboard),
      display_(display),
      interactive_(interactive),
      accessible_(display.accessible()) {
  // Without whole replies the line editor shows each key on the screen's cells.
  if (!keyboard.deliversLines()) return;
  // A keyboard that reads its questions off the screen needs the cells kept.
  if (display.drawsNothing()) {
    if (!keyboard.readsQuestions()) output_ = Output::nothing;
  } else if ((direct_ = display.directTranscript()) != nullptr) {
    output_ = Output::transcript;
  }
}

void Console::putChar(std::uint8_t ch) {
  if (screen_.pastEnd()) lineBreak();
  const int row = screen_.row();
  const int column = screen_.column();
  screen_.at(row, column) = {ch, static_cast<std::uint8_t>(colour_)};
  display_.written(ch);
  screen_.moveCursor(row, column == kColumns ? kPastEnd : column + 1);
}

// As putChar for each character, a row's worth at a time.
void Console::writeChars(std::string_view text) {
  if (output_ == Output::transcript) return writeTranscript(text);
  if (output_ == Output::nothing) return;
  while (!text.empty()) {
    if (screen_.pastEnd()) lineBreak();
    const int row = screen_.row();
    const int column = screen_.column();
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column + 1));
    const auto colour = static_cast<std::uint8_t>(colour_);
    Cell* cells = &screen_.at(row, column);
    for (std::size_t i = 0; i < n; ++i) cells[i] = {static_cast<std::uint8_t>(text[i]), colour};
    display_.writtenRun(text.substr(0, n));
    const int next = column + static_cast<int>(n);
    screen_.moveCursor(row, next > kColumns ? kPastEnd : next);
    text.remove_prefix(n);
  }
}

// writeChars straight into the transcript: the cursor moves, no cell is written.
void Console::writeTranscript(std::string_view text) {
  // Most items fit in the rest of the row.
  if (const int column = screen_.column(); !text.empty() && column + text.size() <= kPastEnd) {
    direct_->text(text);
    screen_.moveCursor(screen_.row(), column + static_cast<int>(text.size()));
    return;
  }
  while (!text.empty()) {
    if (screen_.pastEnd()) lineBreak();
    const int column = screen_.column();
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kColumns - column + 1));
    direct_->text(text.substr(0, n));
    const int next = column + static_cast<int>(n);
    screen_.moveCursor(screen_.row(), next > kColumns ? kPastEnd : next);
    text.remove_prefix(n);
  }
}

void Console::lineBreak() {
  if (output_ != Output::screen) {
    if (output_ == Output::transcript) direct_->lineBreak();
    screen_.moveCursor(std::min(screen_.row() + 1, kTextRows), 1);
    return;
  }
  display_.lineBreak();
  if (screen_.row() == kTextRows) {
    scroll();
    screen_.moveCursor(kTextRows, 1);
  } else {
    screen_.moveCursor(screen_.row() + 1, 1);
  }
}

void Console::scroll() {
  screen_.scrollTextArea();
  display_.scrolled();
}

void Console::printItem(std::string_view text) {
  if (output_ == Output::nothing) return;
  const auto length = static_cast<int>(text.size());
  if (screen_.column() != 1 && length > 0 && screen_.column() + length - 1 > kColumns) {
    lineBreak();
  }
  if (accessible_) text = breakBetweenWords(text);
  writeChars(text);
}

// Read out line by line, a word cut at column 80 would be heard as two: a text that starts a
// row and is too long for it ends its rows at the last blank that fits, the blanks around the
// break dropped. What is left fits the row, or has no blank to break at.
std::string_view Console::breakBetweenWords(std::string_view text) {
  while (screen_.column() == 1 && text.size() > static_cast<std::size_t>(kColumns)) {
    const std::size_t blank = text.substr(0, kColumns + 1).rfind(' ');
    const std::size_t end = blank == std::string_view::npos
                                ? std::string_view::npos
                                : text.substr(0, blank).find_last_not_of(' ');
    if (end == std::string_view::npos) break;
    writeChars(text.substr(0, end + 1));
    lineBreak();
    text.remove_prefix(std::min(text.find_first_not_of(' ', blank), text.size()));
  }
  return text;
}

void Console::showLine(std::string_view text) {
  printItem(text);
  lineBreak();
}

void Console::showNumber(float value) {
  char whole[kWholeNumberTextSize + 1];
  if (const std::size_t size = wholeNumberText(value, whole)) {
    whole[size] = ' ';
    printItem(std::string_view(whole, size + 1));
    return;
  }
  printItem(numberText(value) + ' ');
}

void Console::showNextZone() {
  constexpr int kZone = 14;
  const int column = screen_.column() - 1;
  const int blanks = kZone - column % kZone;
  if (column + blanks + kZone <= kColumns) {
    writeChars(kZoneBlanks.substr(0, static_cast<std::size_t>(blanks)));
  } else {
    lineBreak();
  }
}

std::string Console::askReply(std::string_view prompt) {
  writeChars(prompt);
  writeChars("? ");
  return output_ == Output::screen ? readReply() : readUndrawnReply();
}

// The rejection of a reply that does not convert: one blank row below the reply, then the
// message; the question is then asked again on the next row.
void Console::rejectReply(bool overflow) {
  lineBreak();
  if (overflow) {
    writeChars("Overflow");
    lineBreak();
  }
  writeChars("Redo from start");
  lineBreak();
}

std::string Console::askText(std::string_view prompt) {
  for (;;) {
    if (auto text = convertTextReply(askReply(prompt))) return *std::move(text);
    rejectReply(false);
  }
}

float Console::askNumber(std::string_view prompt) {
  for (;;) {
    const NumberReply number = convertNumberReply(askReply(prompt));
    if (number.status == NumberReply::Status::ok) return number.value;
    rejectReply(number.status == NumberReply::Status::overflow);
  }
}

// A whole reply for a console that keeps no cells: written into the transcript as the screen
// would wrap it, or not at all.
std::string Console::readUndrawnReply() {
  if (output_ == Output::transcript) display_.present(screen_);
  std::optional<std::string> line = keyboard_.readLine();
  if (!line && keyboard_.breakPressed()) breakOut();
  if (!line) stopAtEndOfInput();
  if (output_ == Output::transcript) {
    const int column = screen_.column();
    direct_->reply(*line, column);
    // The rows the reply wraps onto; the cursor's column no longer matters after the break.
    const int room = column == kPastEnd ? 0 : kColumns - column + 1;
    const int length = static_cast<int>(line->size());
    const int wraps = length > room ? (length - room + kColumns - 1) / kColumns : 0;
    screen_.moveCursor(std::min(screen_.row() + wraps, kTextRows), 1);
  }
  lineBreak();
  keyboard_.replyTaken(*line);
  return *std::move(line);
}

std::string Console::readReply() {
  display_.present(screen_);
  ReplyLayout layout(screen_, colour_, [this] { scroll(); });
  std::string reply;
  if (keyboard_.deliversLines()) {
    std::optional<std::string> line = keyboard_.readLine();
    if (!line && keyboard_.breakPressed()) breakOut();
    if (!line) stopAtEndOfInput();
    reply = *std::move(line);
  } else {
    LineEditor editor;
    // A reply cut off by the break key or the end of input stays as typed, cursor after it.
    const auto cutOff = [&] {
      if (editor.insertMode()) display_.insertMode(false);
      layout.show(editor.text(), editor.text().size());
      display_.replyEntered(layout.shownWithWraps(editor.text()));
    };
    for (bool done = false; !done;) {
      const Key key = keyboard_.readKey();
      if (key.code == KeyCode::endOfInput) {
        cutOff();
        stopAtEndOfInput();
      }
      const bool wasInserting = editor.insertMode();
      const LineEditor::Result result = editor.apply(key);
      if (result.beep) display_.beep();
      if (editor.insertMode() != wasInserting) display_.insertMode(editor.insertMode());
      if (result.outcome == LineEditor::Outcome::breakOut) {
        cutOff();
        breakOut();
      }
      done = result.outcome == LineEditor::Outcome::done;
      layout.show(editor.text(), done ? editor.text().size() : editor.position());
      if (!done) display_.present(screen_);
    }
    if (editor.insertMode()) display_.insertMode(false);
    reply = editor.text();
  }
  layout.show(reply, reply.size());
  if (keyboard_.deliversLines() && keyboard_.lineReplayed())
    display_.replayedReplyEntered(layout.shownWithWraps(reply));
  else
    display_.replyEntered(layout.shownWithWraps(reply));
  lineBreak();
  keyboard_.replyTaken(reply);
  return reply;
}

void Console::clearScreen() {
  if (output_ != Output::screen) {
    if (output_ == Output::transcript) direct_->cleared();
    screen_.moveCursor(1, 1);
    return;
  }
  screen_.clear();
  display_.cleared();
}

void Console::setColour(int colour) {
  colour_ = colour & 0x0F;
}

void Console::waitKey() {
  present();
  if (keyboard_.readKey().code != KeyCode::endOfInput) {
    keyboard_.keyTaken();
    return;
  }
  // The run did not finish: no report for a plain end of input, but not status 0 either.
  if (const int error = keyboard_.readError(); error != 0)
    stopWithError(fileErrorMessage(error), kReadReplySite);
  throw ProgramExit{1};
}

void Console::stopAtEndOfInput() {
  const int error = keyboard_.readError();
  stopWithError(error != 0 ? fileErrorMessage(error) : "Input past end of file", kReadReplySite);
}

void Console::hitAnyKey() {
  lineBreak();
  writeChars("Hit any key to return to system");
  present();
  keyboard_.pauseAndDiscardTypeahead();
  keyboard_.readKey();
  lineBreak();
}

void Console::breakOut() {
  writeChars("*Break*");
  if (interactive_) hitAnyKey();
  throw ProgramExit{0};
}

void Console::stopWithError(std::string_view message, FailSite site) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(site.segment),
                static_cast<unsigned>(site.offset));
  std::string module(kModuleName.substr(0, 8));
  module.resize(8, ' ');
  lineBreak();
  writeChars(std::string(message) + " in module " + module + " at address " + address);
  lineBreak();
  if (interactive_) hitAnyKey();
  // A failure must not look like success to a calling script: status 1.
  throw ProgramExit{1};
}

bool askYesNo(Console& console, std::string_view question) {
  return upperCase(console.askText(std::string(question) + " " + std::string(kYesNo))) == "Y";
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string trimRight(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view{}
                                                    : text.substr(0, last + 1));
}

}  // namespace nocturne
