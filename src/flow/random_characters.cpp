#include "flow/random_characters.h"

#include <stdexcept>
#include <string_view>

#include "console/console.h"
#include "flow/creation_flow.h"

namespace nocturne {
namespace {

// The user of an all-Enter reply file, as a keyboard: Y where the screen asks for a review's
// confirmation, the identity replies before the first of them, a reply given in advance at its
// question, an empty reply everywhere else, and Enter at every key wait. As the display it only
// keeps the screen it is shown, to read the question off it; nothing is drawn.
class EnterAndYes : public Keyboard, public Display {
 public:
  explicit EnterAndYes(const RandomReplies& replies) : replies_(replies) {}

  // A new character: the identity questions come first again.
  void restart() { nextIdentity_ = 0, count_ = 0; }

  void present(const Screen& screen) override { screen_ = &screen; }

  bool deliversLines() const override { return true; }
  std::optional<std::string> readLine() override {
    // A whole character takes about 70 replies; a question that kept refusing its reply would
    // otherwise be asked for ever.
    if (++count_ > kMostReplies) throw std::logic_error("a question refuses the batch's reply");
    const std::string question = askedQuestion();
    if (question.ends_with("(Y/N)")) {
      nextIdentity_ = replies_.identity.size();
      return std::string("Y");
    }
    if (nextIdentity_ < replies_.identity.size())
      return replies_.identity[nextIdentity_++].value_or("");
    for (const FixedReply& fixed : replies_.menus)
      if (fixed.question == question) return fixed.reply;
    return std::string();
  }
  Key readKey() override { return {KeyCode::enter}; }

 private:
  // The text before the "? " on the cursor's row or, when that is all the row holds, the row
  // above it; without trailing blanks.
  std::string askedQuestion() const {
    if (screen_ == nullptr) return {};
    const int mark = screen_->column() - 2;  // the cell of "?"
    if (mark < 1 || screen_->at(screen_->row(), mark).ch != '?') return {};
    std::string question = rowText(screen_->row(), mark - 1);
    if (question.empty() && screen_->row() > 1) question = rowText(screen_->row() - 1, kColumns);
    return question;
  }
  std::string rowText(int row, int columns) const {
    std::string text;
    for (int column = 1; column <= columns; ++column)
      text += static_cast<char>(screen_->at(row, column).ch);
    return trimRight(text);
  }

  static constexpr int kMostReplies = 10000;

  const RandomReplies& replies_;
  std::size_t nextIdentity_ = 0;
  int count_ = 0;
  const Screen* screen_ = nullptr;
};

}  // namespace

void makeRandomCharacters(
    RandomSource& random, int count, const RandomReplies& replies,
    const std::function<bool(const Character& character, std::uint32_t seed)>& made) {
  EnterAndYes user(replies);
  Console console(user, user, false);
  for (int k = 0; k < count; ++k) {
    user.restart();
    const std::uint32_t seed = random.state();
    CreationFlow flow(console, random);
    flow.create();
    if (!made(flow.character(), seed)) return;
  }
}

}  // namespace nocturne
