// The key decoder on any bytes, with the wait for more running out at chosen places: it never
// gives more keys than it was fed bytes, a printable ASCII byte met outside a sequence is that
// character at once, a character key is a printable code page 437 character, it holds bytes
// exactly while it asks for a wait, and nothing is held after the wait runs out or a reset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/key_decoder.h"

namespace {

using nocturne::Key;
using nocturne::KeyCode;
using nocturne::KeyDecoder;

void checkWait(const KeyDecoder& decoder) {
  if (decoder.pending() != (decoder.wait().count() > 0)) std::abort();
}

// Takes every decoded key, checking each; their count.
std::size_t takeAll(KeyDecoder& decoder) {
  std::size_t n = 0;
  while (const auto key = decoder.take()) {
    ++n;
    if (key->code == KeyCode::character && key->ch < 0x20) std::abort();
    if (key->code != KeyCode::character && key->code != KeyCode::alt && key->ch != 0) std::abort();
  }
  return n;
}

}  // namespace

// The first byte says after which bytes the wait runs out: bit i%8 for the i-th byte fed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t timeouts = data[0];
  KeyDecoder decoder;
  std::size_t fed = 0, keys = 0;
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t byte = data[i];
    const bool ground = !decoder.pending();
    decoder.feed(byte);
    ++fed;
    if (ground && byte >= 0x20 && byte < 0x7F) {
      const auto key = decoder.take();
      if (!key || *key != Key{KeyCode::character, byte} || decoder.pending()) std::abort();
      ++keys;
    }
    checkWait(decoder);
    if ((timeouts >> (i % 8)) & 1) {
      decoder.timeout();
      if (decoder.pending()) std::abort();
    }
    keys += takeAll(decoder);
    if (keys > fed) std::abort();
  }
  decoder.timeout();
  keys += takeAll(decoder);
  if (keys > fed || decoder.pending()) std::abort();
  // Typeahead dropped: nothing held, nothing to take.
  decoder.feed(0x1B);
  decoder.feed('[');
  decoder.reset();
  if (decoder.pending() || decoder.take()) std::abort();
  checkWait(decoder);
  return 0;
}
