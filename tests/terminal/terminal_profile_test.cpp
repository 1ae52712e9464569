/*
 * Checks what a terminal profile concludes from the TERM name, the NO_COLOR value and the
 * multiplexer around the program. All three are passed as arguments, so no test sets an
 * environment variable. Each case builds its own profile, so the cases share no state.
 */
#include "terminal/terminal_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace nocturne {
namespace {

TEST(TerminalProfile, FamilyFromTerm) {
  using F = TerminalFamily;
  // A suffix is accepted after "linux" but not after "dumb": "dumb-emacs" is other, and so still
  // addressable. A null or empty name is other too.
  const struct {
    const char* term;
    F family;
  } cases[] = {
      {"xterm-256color", F::xterm}, {"tmux-256color", F::multiplexer},  {"screen", F::multiplexer},
      {"linux", F::linuxConsole},   {"linux-16color", F::linuxConsole}, {"dumb", F::dumb},
      {"dumb-emacs", F::other},     {"st-256color", F::other},          {"", F::other},
      {nullptr, F::other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(unset)");
    const TerminalProfile profile = TerminalProfile::from(c.term, nullptr);
    EXPECT_EQ(profile.family, c.family);
    EXPECT_EQ(profile.addressable(), c.family != F::dumb);
    // False for the Linux console although its cursor does change: the display tests expect its
    // own sequence there, ESC [ ? 4 c.
    EXPECT_EQ(profile.cursorShapes(), c.family != F::dumb && c.family != F::linuxConsole);
  }
}

// A multiplexer repeats what it can whatever TERM says: tmux only ASCII, screen nothing.
TEST(TerminalProfile, RepeatsFromTermAndTheMultiplexerAround) {
  using M = Multiplexer;
  // The multiplexer around outranks the name: "screen" alone repeats nothing, but inside tmux it
  // repeats ASCII.
  const struct {
    const char* term;
    M inside;
    Repeats repeats;
  } cases[] = {
      {"xterm-256color", M::none, Repeats::any},
      {"xterm-256color", M::tmux, Repeats::ascii},
      {"xterm-256color", M::screen, Repeats::none},
      {"tmux-256color", M::none, Repeats::ascii},
      {"screen-256color", M::none, Repeats::none},
      {"screen", M::tmux, Repeats::ascii},
      {"linux", M::none, Repeats::none},
      {"vt220", M::none, Repeats::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " inside " + std::to_string(static_cast<int>(c.inside)));
    EXPECT_EQ(TerminalProfile::from(c.term, nullptr, c.inside).repeats(), c.repeats);
  }
}

// Only emptiness counts, not the wording: "no" turns colours off just as "1" does.
TEST(TerminalProfile, NoColourWhenSetAndNotEmpty) {
  EXPECT_TRUE(TerminalProfile::from("xterm", nullptr).colours);
  EXPECT_TRUE(TerminalProfile::from("xterm", "").colours);
  EXPECT_FALSE(TerminalProfile::from("xterm", "1").colours);
  EXPECT_FALSE(TerminalProfile::from("xterm", "no").colours);
}

}  // namespace
}  // namespace nocturne
