#include "steps/identity.h"

#include <array>
#include <string_view>

#include "console/menu_layout.h"

namespace nocturne {
namespace {

struct IdentityQuestion {
  std::string_view prompt;
  std::string_view label;
};

constexpr std::array<IdentityQuestion, 6> kQuestions = {{
    {"What is the character's name", "Name: "},
    {"Who is the player", "Player: "},
    {"What chronicle is the character going to be used for", "Chronicle: "},
    {"What is the character's Haven", "Haven: "},
    {"What is the character's concept", "Concept: "},
    {"How old is the character", "Age: "},
}};

constexpr std::string_view kHint =
    "If youjust hit enter a line will be put on the character sheet so after it is   printed "
    "you can write it in.";

// Asks one question into its field; an empty reply becomes a row of underscores for the sheet.
template <std::size_t N>
void ask(Console& console, const IdentityQuestion& question, FixedText<N>& field) {
  field = console.askText(question.prompt);
  if (field.isAll(' ')) field.fill('_');
}

// The six fields in question order, so asking and reviewing walk the same table.
template <typename Visit>
void eachField(Character& c, Visit visit) {
  visit(kQuestions[0], c.name);
  visit(kQuestions[1], c.player);
  visit(kQuestions[2], c.chronicle);
  visit(kQuestions[3], c.haven);
  visit(kQuestions[4], c.characterConcept);
  visit(kQuestions[5], c.age);
}

}  // namespace

void askIdentity(Console& console, RandomSource&, Character& character) {
  console.clearScreen();
  console.printLine(kHint);
  eachField(character, [&](const IdentityQuestion& q, auto& field) { ask(console, q, field); });
  console.clearScreen();
  Table review;
  eachField(character, [&](const IdentityQuestion& q, auto& field) {
    review.items.push_back(labelled(q.label, field.view()));
  });
  showTable(console, review);
}

}  // namespace nocturne
