#include "flow/random_characters.h"

#include <stdexcept>
#include <string_view>

#include "console/console.h"
#include "flow/creation_flow.h"

namespace nocturne {
namespace {

// The user of an all-Enter reply file, as a keyboard: Y where the screen asks for a review's
// confirmation, the identity replies before the first of them, an empty reply everywhere else,
// and Enter at every key wait. As the display it only keeps the screen it is shown, to read the
// question off it; nothing is drawn.
class EnterAndYes : public Keyboard, public Display {
 public:
  explicit EnterAndYes(const IdentityReplies& identity) : identity_(identity) {}

  // A new character: the identity questions come first again.
  void restart() { nextIdentity_ = 0, replies_ = 0; }

  void present(const Screen& screen) override { screen_ = &screen; }

  bool deliversLines() const override { return true; }
  std::optional<std::string> readLine() override {
    // A whole character takes about 70 replies; a question that kept refusing its reply would
    // otherwise be asked for ever.
    if (++replies_ > kMostReplies) throw std::logic_error("a question refuses the batch's reply");
    if (asksForConfirmation()) {
      nextIdentity_ = identity_.size();
      return std::string("Y");
    }
    if (nextIdentity_ < identity_.size()) return identity_[nextIdentity_++].value_or("");
    return std::string();
  }
  Key readKey() override { return {KeyCode::enter}; }

 private:
  // The question on the cursor's row ends with "(Y/N)? ".
  bool asksForConfirmation() const {
    constexpr std::string_view kMark = "(Y/N)? ";
    if (screen_ == nullptr) return false;
    const int end = screen_->column();  // the cell after "? "
    const int start = end - static_cast<int>(kMark.size());
    if (start < 1) return false;
    for (int k = 0; k < static_cast<int>(kMark.size()); ++k)
      if (screen_->at(screen_->row(), start + k).ch != static_cast<std::uint8_t>(kMark[k]))
        return false;
    return true;
  }

  static constexpr int kMostReplies = 10000;

  const IdentityReplies& identity_;
  std::size_t nextIdentity_ = 0;
  int replies_ = 0;
  const Screen* screen_ = nullptr;
};

}  // namespace

void makeRandomCharacters(
    RandomSource& random, int count, const IdentityReplies& identity,
    const std::function<bool(const Character& character, std::uint32_t seed)>& made) {
  EnterAndYes user(identity);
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
