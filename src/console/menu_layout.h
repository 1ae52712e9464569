// Menus and tables of ratings as data, each laid out in one of two ways: on the 80-column screen
// as the dialogue draws them (rows, columns, print zones, the random entry where the screen has
// it), or, for a display read out line by line, one entry a line in number order.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace nocturne {

// Entry k (from 0) is answered with k + 1; the random entry with 0.
struct Menu {
  enum class RandomAt { firstLine, lastLine, endOfLastRow };

  std::string_view heading{};  // a line above the entries, or empty
  bool headingInline = false;  // the heading starts the first row instead of standing alone
  // As the screen shows them, padding included; a '\n' inside an entry starts another row.
  std::vector<std::string_view> entries{};
  std::span<const float> ratings{};  // a rating after each entry's text, or none
  std::vector<int> colours{};        // a colour for each entry, or none
  std::string_view random{};         // as shown, or empty where the screen has no random entry
  RandomAt randomAt = RandomAt::lastLine;
  std::size_t columns = 1;   // entries on each row of the screen
  bool downColumns = false;  // the numbers run down each column, not across each row
  bool zoned = false;        // every column but the first starts at the next print zone
};

// A label with a rating or a text, as a review or a summary shows them.
struct TableItem {
  std::string_view label{};  // as shown, padding included; may be empty
  float number = 0;
  std::string_view text{};
  bool isNumber = false;
};

inline TableItem rated(std::string_view label, float rating) {
  return {label, rating, {}, true};
}
inline TableItem labelled(std::string_view label, std::string_view text) {
  return {label, 0, text, false};
}

struct Table {
  std::string_view heading{};      // a line above the items, or empty
  std::vector<TableItem> items{};  // row by row
  // Items on each row of the screen; read out, each column is read down before the next.
  std::size_t columns = 1;
};

// A menu on one row of the screen, the random entry at its end.
Menu rowMenu(std::span<const std::string_view> entries, std::string_view random);

void showMenu(Console& console, const Menu& menu);
// The text of a menu's last row as the screen shows it, for a menu without ratings or print
// zones: what stands above a question asked below the menu.
std::string lastRowText(const Menu& menu);
void showTable(Console& console, const Table& table);

// How the line-by-line form says things. An entry without the number it starts with, its rows
// joined and its blanks single ("4  = Bon Vivant  " says Bon Vivant); a label without its
// padding and final colon; a value without padding, underscores and a final comma, or
// "blank" when nothing is left; a number without its sign position.
std::string spokenEntry(std::string_view entry);
std::string spokenLabel(std::string_view label);
std::string spokenValue(std::string_view value);
std::string spokenNumber(float value);
// "Label: value", or the value alone for an empty label.
std::string spokenItem(std::string_view label, std::string_view value);

}  // namespace nocturne
