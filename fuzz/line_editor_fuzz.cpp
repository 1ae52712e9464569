// The line editor under any key sequence: the reply never exceeds 255 characters, the editing
// position stays inside it (at most one past its last character), and a refused key (a beep)
// changes neither the reply nor the position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/keyboard.h"
#include "console/line_editor.h"

namespace {

using nocturne::Key;
using nocturne::KeyCode;

constexpr int kKeyCodes = static_cast<int>(KeyCode::endOfInput);  // the editor never sees it

// One byte picks the key; a character key takes the next byte as its character. Bytes of
// 0x80 and above are characters directly, so long runs of typing are cheap to reach.
Key nextKey(const std::uint8_t*& data, const std::uint8_t* end) {
  const std::uint8_t b = *data++;
  if (b >= 0x80) return {KeyCode::character, static_cast<std::uint8_t>((b & 0x7f) | 0x20)};
  const auto code = static_cast<KeyCode>(b % kKeyCodes);
  if (code == KeyCode::character) {
    const std::uint8_t ch = data < end ? *data++ : 'x';
    return {code, ch};
  }
  return {code, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* end = data + size;
  nocturne::LineEditor editor;
  while (data < end) {
    const Key key = nextKey(data, end);
    const std::string before = editor.text();
    const std::size_t positionBefore = editor.position();
    const auto result = editor.apply(key);
    if (editor.text().size() > nocturne::kMaxReplyLength) std::abort();
    if (editor.position() > editor.text().size()) std::abort();
    if (result.beep && (editor.text() != before || editor.position() != positionBefore))
      std::abort();
    // A reply ended by Enter or the break key: the console starts the next one afresh.
    if (result.outcome != nocturne::LineEditor::Outcome::editing) editor = nocturne::LineEditor();
  }
  return 0;
}
