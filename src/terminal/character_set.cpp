/*
 * Builds a table of the bytes that draw each of the 256 console characters, and converts text
 * between UTF-8 and the terminal's set. The constructors fill the table once, so drawing is a
 * lookup, while typed bytes and file names are converted on demand. Three states decide the path
 * in each method: UTF-8, a set with both iconv descriptors, or ASCII with neither. The descriptors
 * keep shift state between calls, so each conversion first resets the one it uses.
 */
#include "terminal/character_set.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdint>

#ifdef __EMSCRIPTEN__
// The browser's only character set is UTF-8, which needs no conversion; its C library's
// conversion tables would be a sixth of the page. Every set but UTF-8 is then taken as ASCII,
// as where iconv lacks one.
namespace {
using iconv_t = void*;
// Fails with the same value as the real call, so openIconv gives null and the constructor falls
// back to ASCII.
iconv_t iconv_open(const char*, const char*) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}
std::size_t iconv(iconv_t, char**, std::size_t*, char**, std::size_t*) {
  errno = EINVAL;
  return static_cast<std::size_t>(-1);
}
int iconv_close(iconv_t) {
  return 0;
}
}  // namespace
#else
#include <iconv.h>
#endif

namespace nocturne {
namespace {

iconv_t handle(const std::shared_ptr<void>& p) {
  return static_cast<iconv_t>(p.get());
}

// The failure value is not a null pointer, so it is turned into one here; otherwise the owner
// would count as set and later close it. The last copy to go closes the descriptor.
std::shared_ptr<void> openIconv(const char* to, const char* from) {
  iconv_t cd = ::iconv_open(to, from);
  if (reinterpret_cast<std::intptr_t>(cd) == -1) return nullptr;  // iconv's (iconv_t)-1
  return std::shared_ptr<void>(cd, [](void* p) { ::iconv_close(static_cast<iconv_t>(p)); });
}

// "UTF-8", "utf8", "UTF8" alike.
bool namesUtf8(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return folded == "utf8";
}

// The character converted with iconv, shift state reset included; empty when the set lacks it.
std::string convert(iconv_t cd, std::string_view utf8) {
  // Holds one character plus any shift sequences around it; a result that does not fit counts as a
  // failure.
  char out[16];
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out;
  std::size_t outLeft = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return {};
  // Writes the sequence that returns to the initial shift state, so each glyph stands alone and
  // can be drawn after any other.
  if (::iconv(cd, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(to - out));
}

// Bytes a terminal shows as one character: no control byte (which a stateful set's shifts
// would bring), and no lone byte 0x80-0x9F, a control in every 8-bit set of the ISO kind.
bool drawable(std::string_view bytes) {
  if (bytes.empty()) return false;
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass for a control in the
    // test below.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  const auto first = static_cast<unsigned char>(bytes[0]);
  // Only a lone byte is refused: 0x81 may lead a two-byte character.
  return !(bytes.size() == 1 && first >= 0x80 && first <= 0x9F);
}

}  // namespace

CharacterSet::CharacterSet() {
  for (int ch = 0; ch < 256; ++ch) glyphs_[ch] = cp437::utf8Glyph(static_cast<std::uint8_t>(ch));
}

CharacterSet::CharacterSet(const std::string& name, Conversions conversions) : CharacterSet() {
  if (namesUtf8(name)) return;
  utf8_ = false;
  name_ = name;
  if (conversions == Conversions::iconv) {
    toSet_ = openIconv(name.c_str(), "UTF-8");
    fromSet_ = openIconv("UTF-32LE", name.c_str());
  }
  // Both or neither: later code tests just one of the two to know whether the set can be
  // converted.
  if (!toSet_ || !fromSet_) fromSet_ = toSet_ = nullptr;  // ASCII
  // Each entry still holds its UTF-8 form from the delegated constructor, which is the input here,
  // until its own turn replaces it.
  for (int ch = 0; ch < 256; ++ch) {
    std::string bytes;
    if (fromSet_) {
      bytes = convert(handle(toSet_), glyphs_[ch]);
    } else if (glyphs_[ch].size() == 1 && static_cast<unsigned char>(glyphs_[ch][0]) < 0x80) {
      bytes = glyphs_[ch];
    }
    if (!drawable(bytes)) {
      const char border = cp437::asciiBorder(static_cast<std::uint8_t>(ch));
      bytes.assign(1, border ? border : '?');
    }
    glyphs_[ch] = std::move(bytes);
  }
}

CharacterSet CharacterSet::fromLocale(Conversions conversions) {
  const char* chosen = std::setlocale(LC_CTYPE, "");
  // A copy, since the next setlocale call may overwrite what nl_langinfo returned. It stays empty
  // when the locale cannot be set, which also gives UTF-8.
  std::string codeset;
  // C and POSIX name no terminal character set: the output stays UTF-8.
  if (chosen && std::string_view(chosen) != "C" && std::string_view(chosen) != "POSIX")
    codeset = ::nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");
  return codeset.empty() ? CharacterSet() : CharacterSet(codeset, conversions);
}

cp437::Utf8Step CharacterSet::decode(std::string_view bytes) const {
  if (utf8_) return cp437::decodeUtf8(bytes);
  if (bytes.empty()) return {cp437::Utf8Status::incomplete, 0, 0};
  if (!fromSet_) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    if (b < 0x80) return {cp437::Utf8Status::ok, b, 1};
    return {cp437::Utf8Status::invalid, 0, 1};
  }
  iconv_t cd = handle(fromSet_);
  unsigned char out[4];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Room for one character only: E2BIG once it is converted and more bytes follow.
  const std::size_t result = ::iconv(cd, &in, &inLeft, &to, &outLeft);
  // Saved at once, before another call can change it.
  const int error = errno;
  // A full buffer is the test for success, not the result: for "ab" in a one-byte set, iconv
  // converts "a", then fails with E2BIG and one byte left, giving length 2 - 1 = 1.
  if (outLeft == 0) {
    // Lowest byte first: AC 20 00 00 gives 0x20AC.
    const char32_t c = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
    return {cp437::Utf8Status::ok, c, bytes.size() - inLeft};
  }
  // EINVAL means the input ends within a character.
  if (result == static_cast<std::size_t>(-1) && error == EINVAL)
    return {cp437::Utf8Status::incomplete, 0, 0};
  return {cp437::Utf8Status::invalid, 0, 1};
}

std::string CharacterSet::toUtf8(std::string& bytes) const {
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto step = decode(std::string_view(bytes).substr(at));
    if (step.status == cp437::Utf8Status::incomplete) break;
    if (step.status == cp437::Utf8Status::ok) {
      cp437::appendUtf8(out, step.codePoint);
      at += step.length;
    } else {
      cp437::appendUtf8(out, U'\uFFFD');
      ++at;
    }
  }
  // Erased once at the end, so the offsets stay valid during the loop; a cut-off tail moves to the
  // front for the next call.
  bytes.erase(0, at);
  return out;
}

std::string CharacterSet::fromUtf8(std::string_view utf8) const {
  if (utf8_) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto step = cp437::decodeUtf8(utf8);
    if (step.status != cp437::Utf8Status::ok) {
      out += '?';
      // A character cut off at the end becomes a single "?" and ends the text; an invalid byte
      // costs one "?" and decoding resumes at the next.
      utf8.remove_prefix(step.status == cp437::Utf8Status::incomplete ? utf8.size() : 1);
      continue;
    }
    utf8.remove_prefix(step.length);
    // Bypasses the glyph table, which would not keep a newline as it is.
    if (step.codePoint < 0x80) {
      out += static_cast<char>(step.codePoint);
    } else if (const auto ch = cp437::fromUnicode(step.codePoint)) {
      out += glyph(*ch);
    } else {
      out += '?';
    }
  }
  return out;
}

std::optional<std::string> CharacterSet::encode(std::string_view utf8) const {
  if (utf8_ || !toSet_) return std::string(utf8);
  iconv_t cd = handle(toSet_);
  // Four bytes for each input byte and 16 for shift sequences: a 3-byte name gets 28. The unused
  // end is cut off below.
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      ::iconv(cd, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace nocturne
