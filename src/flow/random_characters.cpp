#include "flow/random_characters.h"

#include <stdexcept>
#include <string_view>

#include "console/console.h"
#include "flow/creation_flow.h"

namespace nocturne {
namespace {

// The user of an all-Enter reply file, as a keyboard: the identity replies first, a reply given
// in advance at the question the screen shows (the screen is kept only then), an empty reply
// everywhere else, and Enter at every key wait. The reviews are not asked: the flow takes each
// step's pass as confirmed, as a reply of Y would.
class EnterAndYes : public Keyboard {
 public:
  explicit EnterAndYes(const RandomReplies& replies) : replies_(replies) {}

  // The console whose questions this user answers.
  void answer(const Console& console) { console_ = &console; }
  // A new character: the identity questions come first again.
  void restart() { nextIdentity_ = 0, count_ = 0; }

  bool deliversLines() const override { return true; }
  bool readsQuestions() const override { return !replies_.menus.empty(); }
  std::optional<std::string> readLine() override {
    // A whole character takes about 70 replies; a question that kept refusing its reply would
    // otherwise be asked for ever.
    if (++count_ > kMostReplies) throw std::logic_error("a question refuses the batch's reply");
    if (nextIdentity_ < replies_.identity.size())
      return replies_.identity[nextIdentity_++].value_or("");
    if (!replies_.menus.empty()) {
      const std::string question = askedQuestion();
      for (const FixedReply& fixed : replies_.menus)
        if (fixed.question == question) return fixed.reply;
    }
    return std::string();
  }
  Key readKey() override { return {KeyCode::enter}; }

 private:
  // The text before the "? " on the cursor's row or, when that is all the row holds, the row
  // above it; without trailing blanks.
  std::string askedQuestion() const {
    const Screen& screen = console_->screen();
    const int mark = screen.column() - 2;  // the cell of "?"
    if (mark < 1 || screen.at(screen.row(), mark).ch != '?') return {};
    std::string question = rowText(screen, screen.row(), mark - 1);
    if (question.empty() && screen.row() > 1)
      question = rowText(screen, screen.row() - 1, kColumns);
    return question;
  }
  static std::string rowText(const Screen& screen, int row, int columns) {
    std::string text;
    for (int column = 1; column <= columns; ++column)
      text += static_cast<char>(screen.at(row, column).ch);
    return trimRight(text);
  }

  static constexpr int kMostReplies = 10000;

  const RandomReplies& replies_;
  const Console* console_ = nullptr;
  std::size_t nextIdentity_ = 0;
  int count_ = 0;
};

// Shows nothing: the console then writes nothing either.
class NoDisplay : public Display {
 public:
  bool drawsNothing() const override { return true; }
};

}  // namespace

void makeRandomCharacters(
    RandomSource& random, int count, const RandomReplies& replies,
    const std::function<bool(const Character& character, std::uint32_t seed)>& made) {
  EnterAndYes user(replies);
  NoDisplay nothing;
  Console console(user, nothing, false);
  user.answer(console);
  for (int k = 0; k < count; ++k) {
    user.restart();
    const std::uint32_t seed = random.state();
    CreationFlow flow(console, random);
    flow.create(CreationFlow::Reviews::confirmed);
    if (!made(flow.character(), seed)) return;
  }
}

}  // namespace nocturne
