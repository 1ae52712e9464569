// A text of exactly N characters: N NULs at first; assigning cuts a longer text and pads a
// shorter one with blanks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace nocturne {

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t width = N;

  FixedText() = default;
  FixedText& operator=(std::string_view text) {
    const std::size_t kept = std::min(text.size(), N);
    std::copy_n(text.begin(), kept, chars_.begin());
    std::fill(chars_.begin() + kept, chars_.end(), ' ');
    return *this;
  }

  // All N characters, trailing blanks and NULs included.
  std::string_view view() const { return {chars_.data(), N}; }
  operator std::string_view() const { return view(); }

  bool isAll(char c) const {
    return std::all_of(chars_.begin(), chars_.end(), [c](char x) { return x == c; });
  }
  void fill(char c) { chars_.fill(c); }

  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, N> chars_{};
};

}  // namespace nocturne
