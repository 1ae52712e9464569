/*
 * Turns batches of console input records into queued keys, which readKey hands out one at a time.
 * A resize record updates fits_, and while that is false queued keys are held back rather than
 * dropped. A failed blocking read sets ended_, but keys already queued still come out first if the
 * window fits.
 */
#include "windows/console_keyboard.h"

#include <array>
#include <chrono>

#include "console/program_exit.h"
#include "windows/key_mapping.h"

namespace nocturne {

bool ConsoleKeyboard::readRecords(bool block) {
  DWORD waiting = 0;
  // ReadConsoleInputW would wait on an empty input, so a call that must not block asks for the
  // count first; nothing waiting is no failure.
  if (!block && (!::GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0)) return true;
  std::array<INPUT_RECORD, 64> records;
  DWORD count = 0;
  if (!::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &count))
    return false;
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      if (resized_) fits_ = resized_();
    } else if (record.EventType == KEY_EVENT) {
      if (const auto key = keyFromRecord(record.Event.KeyEvent)) {
        // Behind the notice the dialogue's own break would go unseen, its key wait too.
        if (!fits_ && key->code == KeyCode::breakKey) throw ProgramExit{0};
        const WORD repeats = record.Event.KeyEvent.wRepeatCount;
        // A repeat count of 3 queues the key three times; 0 is taken as one press.
        for (WORD n = 0; n < (repeats ? repeats : 1); ++n) keys_.push_back(*key);
      }
    }
  }
  return true;
}

Key ConsoleKeyboard::readKey() {
  for (;;) {
    if (fits_ && !keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (ended_) return {KeyCode::endOfInput};
    aboutToWait();
    if (!readRecords(true)) ended_ = true;
  }
}

void ConsoleKeyboard::pauseAndDiscardTypeahead() {
  aboutToWait();
  const auto until = std::chrono::steady_clock::now() + kTypeaheadPause;
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now()) {
    // The cast drops fractions of a millisecond.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    if (::WaitForSingleObject(input_, static_cast<DWORD>(left.count()) + 1) == WAIT_OBJECT_0 &&
        !readRecords(false))
      break;
  }
  readRecords(false);  // a resize still waiting is handled; the keys go
  keys_.clear();
}

}  // namespace nocturne
