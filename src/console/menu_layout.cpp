/*
 * Lays out menus and tables either as rows on the screen or as one spoken line for each entry or
 * item. showMenu and showTable choose the form from the console's state, and print nothing on a
 * console that draws nothing. The spoken form passes its texts through the spoken helpers, which
 * strip padding and punctuation meant for the eye. Menus and tables hold views, so the texts
 * behind them must outlive the call.
 */
#include "console/menu_layout.h"

#include <algorithm>

#include "console/number_text.h"

namespace nocturne {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words of a text, one blank between each, none around them.
std::string singleBlanks(std::string_view text) {
  std::string out;
  // A blank is only noted here and written before the next word, so blanks at the end never reach
  // the result; those at the start are ignored while out is empty.
  bool gap = false;
  for (char c : text) {
    if (isBlank(c) || c == '\n') {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

// Removes at most one c, then the blanks that stood before it: "Name :" becomes "Name". A c
// followed by a blank is not found, so callers pass text already trimmed.
void dropFinal(std::string& text, char c) {
  if (!text.empty() && text.back() == c) text.pop_back();
  while (!text.empty() && isBlank(text.back())) text.pop_back();
}

// Every row of an entry but the last ends its line; the last stays open for what follows it.
void drawEntry(Console& console, std::string_view entry) {
  for (std::size_t row; (row = entry.find('\n')) != std::string_view::npos;) {
    console.printLine(entry.substr(0, row));
    entry.remove_prefix(row + 1);
  }
  console.printText(entry);
}

void drawMenu(Console& console, const Menu& menu) {
  using RandomAt = Menu::RandomAt;
  if (!menu.heading.empty()) {
    if (menu.headingInline)
      console.printText(menu.heading);
    else
      console.printLine(menu.heading);
  }
  const bool hasRandom = !menu.random.empty();
  if (hasRandom && menu.randomAt == RandomAt::firstLine) console.printLine(menu.random);
  const std::size_t entries = menu.entries.size();
  // A column count of 0 is taken as 1, which keeps the division below valid.
  const std::size_t columns = std::max<std::size_t>(menu.columns, 1);
  const std::size_t rows = (entries + columns - 1) / columns;
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t column = 0; column < columns; ++column) {
      // Five entries in two columns make three rows. Running down, the first row shows entries 0
      // and 3 and the last shows 2 alone, as 5 is past the end; running across, the first row
      // shows 0 and 1.
      const std::size_t k = menu.downColumns ? column * rows + row : row * columns + column;
      if (k >= entries) continue;
      if (column > 0 && menu.zoned) console.nextZone();
      // Colours and ratings are indexed by entry, so a list that is not empty must have a value
      // for every entry.
      if (!menu.colours.empty()) console.setColour(menu.colours[k]);
      drawEntry(console, menu.entries[k]);
      if (!menu.ratings.empty()) console.printNumber(menu.ratings[k]);
    }
    // Printed before the row's line is ended, so that it shares the row with the last entries.
    if (row + 1 == rows && hasRandom && menu.randomAt == RandomAt::endOfLastRow)
      console.printText(menu.random);
    console.printLine();
  }
  if (hasRandom && menu.randomAt == RandomAt::lastLine) console.printLine(menu.random);
  // Keeps the last entry's colour from running on into the text after the menu.
  if (!menu.colours.empty()) console.setColour(kDefaultColour);
}

// The last row of an entry, the one what follows it shares.
std::string_view lastEntryRow(std::string_view entry) {
  const std::size_t row = entry.rfind('\n');
  return row == std::string_view::npos ? entry : entry.substr(row + 1);
}

void speakMenu(Console& console, const Menu& menu) {
  if (!menu.heading.empty()) console.printLine(singleBlanks(menu.heading));
  for (std::size_t k = 0; k < menu.entries.size(); ++k) {
    // The number is made from the entry's place and any number in its own text is stripped, so it
    // is said once and matches the answer expected.
    std::string line = std::to_string(k + 1) + " = " + spokenEntry(menu.entries[k]);
    if (!menu.ratings.empty()) line += ": " + spokenNumber(menu.ratings[k]);
    console.printLine(line);
  }
  if (!menu.random.empty()) console.printLine("0 = " + spokenEntry(menu.random));
}

void drawTable(Console& console, const Table& table) {
  if (!table.heading.empty()) console.printLine(table.heading);
  // At least 1, or the loop below would never advance.
  const std::size_t columns = std::max<std::size_t>(table.columns, 1);
  for (std::size_t first = 0; first < table.items.size(); first += columns) {
    for (std::size_t k = first; k < std::min(first + columns, table.items.size()); ++k) {
      const TableItem& item = table.items[k];
      console.printText(item.label);
      if (item.isNumber)
        console.printNumber(item.number);
      else
        console.printText(item.text);
    }
    console.printLine();
  }
}

void speakTable(Console& console, const Table& table) {
  if (!table.heading.empty()) console.printLine(singleBlanks(table.heading));
  const std::size_t columns = std::max<std::size_t>(table.columns, 1);
  const std::size_t rows = (table.items.size() + columns - 1) / columns;
  // Items are stored row by row but read column by column: five items in two columns are spoken in
  // the order 0, 2, 4, 1, 3.
  for (std::size_t column = 0; column < columns; ++column) {
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t k = row * columns + column;
      if (k >= table.items.size()) continue;
      const TableItem& item = table.items[k];
      console.printLine(spokenItem(
          item.label, item.isNumber ? spokenNumber(item.number) : spokenValue(item.text)));
    }
  }
}

}  // namespace

// One column for each entry puts them all on a single row. Only the views are copied, not the
// characters they point to.
Menu rowMenu(std::span<const std::string_view> entries, std::string_view random) {
  Menu menu;
  menu.entries.assign(entries.begin(), entries.end());
  menu.random = random;
  menu.randomAt = Menu::RandomAt::endOfLastRow;
  menu.columns = entries.size();
  return menu;
}

void showMenu(Console& console, const Menu& menu) {
  if (console.drawsNothing()) return;
  if (console.accessible())
    speakMenu(console, menu);
  else
    drawMenu(console, menu);
}

void showTable(Console& console, const Table& table) {
  if (console.drawsNothing()) return;
  if (console.accessible())
    speakTable(console, table);
  else
    drawTable(console, table);
}

// Repeats the index arithmetic of drawMenu for the final row alone, so a change to the layout
// there must be made here too.
std::string lastRowText(const Menu& menu) {
  using RandomAt = Menu::RandomAt;
  if (!menu.random.empty() && menu.randomAt == RandomAt::lastLine) return std::string(menu.random);
  const std::size_t entries = menu.entries.size();
  const std::size_t columns = std::max<std::size_t>(menu.columns, 1);
  const std::size_t rows = (entries + columns - 1) / columns;
  std::string row;
  // An inline heading shares the last row only when there is no more than one row.
  if (rows <= 1 && menu.headingInline) row += menu.heading;
  for (std::size_t column = 0; column < columns && rows > 0; ++column) {
    const std::size_t k =
        menu.downColumns ? column * rows + rows - 1 : (rows - 1) * columns + column;
    // An entry of several rows leaves just its final one on the line that the next entry
    // continues.
    if (k < entries) row += lastEntryRow(menu.entries[k]);
  }
  if (!menu.random.empty() && menu.randomAt == RandomAt::endOfLastRow) row += menu.random;
  return row;
}

std::string spokenEntry(std::string_view entry) {
  std::string text = singleBlanks(entry);
  const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  // Digits count as the entry's number only when a blank, an equals sign or the end follows, so
  // "7up" stays whole. "4  = Bon Vivant  " is first reduced to "4 = Bon Vivant", then loses "4",
  // the blank and "= ".
  if (digits > 0 && (digits == text.size() || text[digits] == ' ' || text[digits] == '=')) {
    text.erase(0, digits);
    if (text.starts_with(" ")) text.erase(0, 1);
    if (text.starts_with("=")) text.erase(0, text.starts_with("= ") ? 2 : 1);
  }
  dropFinal(text, ':');
  return text;
}

std::string spokenLabel(std::string_view label) {
  std::string text = singleBlanks(label);
  dropFinal(text, ':');
  return text;
}

std::string spokenValue(std::string_view value) {
  // A row of underscores is a line left to write on, and NULs a field never filled: neither
  // is said. A single underscore is the user's own.
  std::string cleaned(value);
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    // NULs become blanks so that singleBlanks drops or merges them like padding.
    if (cleaned[i] == '\0') cleaned[i] = ' ';
    if (cleaned[i] != '_') continue;
    std::size_t end = i;
    while (end < cleaned.size() && cleaned[end] == '_') ++end;
    // A run of two or more underscores turns into blanks: "A__B" is said as "A B", while "A_B" is
    // kept.
    if (end - i > 1) std::fill(cleaned.begin() + i, cleaned.begin() + end, ' ');
    // The loop's own increment then moves to the first character after the run.
    i = end - 1;
  }
  std::string text = singleBlanks(cleaned);
  dropFinal(text, ',');
  return text.empty() ? "blank" : text;
}

std::string spokenNumber(float value) {
  std::string text = numberText(value);
  // Only a leading blank is removed, so a minus sign in that place is still spoken.
  if (text.starts_with(' ')) text.erase(0, 1);
  return text;
}

// The value is used as given, so callers prepare it first with spokenValue or spokenNumber.
std::string spokenItem(std::string_view label, std::string_view value) {
  std::string text = spokenLabel(label);
  if (text.empty()) return std::string(value);
  return text + ": " + std::string(value);
}

}  // namespace nocturne
