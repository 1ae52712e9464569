#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nocturne {
namespace {

using K = KeyCode;

// Feeds the bytes, settles what is left as the reader does after its wait, and collects keys.
std::vector<Key> decode(std::string_view bytes, bool thenTimeout = true,
                        const CharacterSet& set = {}) {
  KeyDecoder decoder(set);
  decoder.feed(bytes);
  if (thenTimeout) decoder.timeout();
  std::vector<Key> keys;
  while (auto key = decoder.take()) keys.push_back(*key);
  return keys;
}

struct Case {
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  const std::vector<Case> cases = {
      // Printable characters, UTF-8 mapped to code page 437.
      {"a", {{K::character, 'a'}}},
      {"\xC3\xA9", {{K::character, 0x82}}},      // é
      {"\xE2\x96\x91", {{K::character, 0xB0}}},  // ░
      {"\xC2\xA0", {{K::character, 0xFF}}},      // no-break space
      {"\xE2\x82\xAC", {{K::refused}}},          // € is not in the code page
      {"\xE2\x98\xBA", {{K::refused}}},          // ☺ is the glyph of a control byte
      {"\xF0\x9F\x98\x80", {{K::refused}}},
      {"\x80", {{K::other}}},  // a stray continuation byte
      {"\xC3"
       "a",
       {{K::other}, {K::character, 'a'}}},  // a cut-off character
      // Enter, Backspace, Tab, Ctrl+C, other control keys.
      {"\r", {{K::enter}}},
      {"\n", {{K::enter}}},
      {"\x7F", {{K::backspace}}},
      {"\x08", {{K::backspace}}},
      {"\t", {{K::tab}}},
      {"\x03", {{K::breakKey}}},
      {"\x1A", {{K::suspend}}},
      {"\x1C", {{K::other}}},  // Ctrl+\ is only a key
      {std::string(1, '\0'), {{K::other}}},
      // Esc alone and Alt+letter.
      {"\x1B", {{K::escape}}},
      {"\x1Bx", {{K::alt, 'x'}}},
      {"\x1B[", {{K::alt, '['}}},
      {"\x1BO", {{K::alt, 'O'}}},
      {"\x1B\x1B", {{K::escape}, {K::escape}}},
      {"\x1B\x03", {{K::escape}, {K::breakKey}}},
      {"\x1B\t", {{K::escape}, {K::tab}}},
      // Alt+Enter and Alt+Backspace are Alt combinations, not Esc and the key.
      {"\x1B\r", {{K::alt, '\r'}}},
      {"\x1B\x7F", {{K::alt, 0x7F}}},
      {"\x1B\x08", {{K::alt, 0x08}}},
      // Arrows, Home, End: CSI, SS3, the "~" forms of xterm, rxvt, the Linux console, tmux, screen.
      {"\x1B[A", {{K::up}}},
      {"\x1B[B", {{K::down}}},
      {"\x1B[C", {{K::right}}},
      {"\x1B[D", {{K::left}}},
      {"\x1BOA", {{K::up}}},
      {"\x1BOD", {{K::left}}},
      {"\x1B[H", {{K::home}}},
      {"\x1B[F", {{K::end}}},
      {"\x1BOH", {{K::home}}},
      {"\x1BOF", {{K::end}}},
      {"\x1B[1~", {{K::home}}},
      {"\x1B[4~", {{K::end}}},
      {"\x1B[7~", {{K::home}}},
      {"\x1B[8~", {{K::end}}},
      {"\x1B[2~", {{K::insert}}},
      {"\x1B[3~", {{K::del}}},
      // st outside keypad transmit mode: Delete, Insert, Ctrl+End; its Shift forms do nothing.
      {"\x1B[P", {{K::del}}},
      {"\x1B[4h", {{K::insert}}},
      {"\x1B[J", {{K::ctrlEnd}}},
      {"\x1B[4l", {{K::other}}},
      {"\x1B[2J", {{K::other}}},
      {"\x1B[K", {{K::other}}},
      // Ctrl+Left, Ctrl+Right, Ctrl+End in their modifier and rxvt forms.
      {"\x1B[1;5D", {{K::ctrlLeft}}},
      {"\x1B[1;5C", {{K::ctrlRight}}},
      {"\x1B[1;5F", {{K::ctrlEnd}}},
      {"\x1B[5D", {{K::ctrlLeft}}},
      {"\x1B[5C", {{K::ctrlRight}}},
      {"\x1BO5D", {{K::ctrlLeft}}},
      {"\x1BOd", {{K::ctrlLeft}}},
      {"\x1BOc", {{K::ctrlRight}}},
      {"\x1B[8^", {{K::ctrlEnd}}},
      {"\x1B[4;5~", {{K::ctrlEnd}}},
      {"\x1B[8;5~", {{K::ctrlEnd}}},
      // Other modifiers are keys that edit nothing, never the plain key.
      {"\x1B[1;2D", {{K::other}}},
      {"\x1B[1;3C", {{K::other}}},
      {"\x1B[1;5A", {{K::other}}},
      {"\x1B[3;5~", {{K::other}}},
      {"\x1B[7^", {{K::other}}},
      {"\x1B[d", {{K::other}}},      // rxvt Shift+Left
      {"\x1B[2$", {{K::other}}},     // rxvt Shift+Insert
      {"\x1B\x1B[D", {{K::other}}},  // Alt+Left with an Esc prefix
      // Function keys.
      {"\x1BOP", {{K::function}}},
      {"\x1BOS", {{K::function}}},
      {"\x1B[11~", {{K::function}}},
      {"\x1B[15~", {{K::function}}},
      {"\x1B[24~", {{K::function}}},
      {"\x1B[15;5~", {{K::function}}},
      {"\x1B[1;2P", {{K::function}}},
      {"\x1B[[A", {{K::function}}},
      {"\x1B[[E", {{K::function}}},
      {"\x1B[11^", {{K::function}}},
      {"\x1B[23$", {{K::function}}},
      // Unknown sequences are consumed whole.
      {"\x1B[5~", {{K::other}}},  // Page Up
      {"\x1B[200~", {{K::other}}},
      {"\x1B[Z", {{K::other}}},
      {"\x1B[E", {{K::other}}},
      {"\x1BOz", {{K::other}}},
      {"\x1B[1;5", {{K::other}}},  // cut off, settled by the timeout
      {"\x1B[" + std::string(100, '1') + "~", {{K::other}}},
      // The application keypad.
      {"\x1BOM", {{K::enter}}},
      {"\x1BOq", {{K::character, '1'}}},
      {"\x1BOk", {{K::character, '+'}}},
      {"\x1BOX", {{K::character, '='}}},
      {"\x1BO2q", {{K::other}}},
      // Mouse reports, consumed whole: X10 (three bytes of any value), urxvt, SGR.
      {"\x1B[M !!a", {{K::other}, {K::character, 'a'}}},
      {"\x1B[M#\xFF\x80"
       "a",
       {{K::other}, {K::character, 'a'}}},
      {"\x1B[32;10;5Ma", {{K::other}, {K::character, 'a'}}},
      {"\x1B[<0;12;5m", {{K::other}}},
      // Not a report: ESC [ M is a key (st's Ctrl+Delete), and what follows counts as keys.
      {"\x1B[M !", {{K::other}, {K::character, ' '}, {K::character, '!'}}},
      {"\x1B[Ma\r", {{K::other}, {K::character, 'a'}, {K::enter}}},
      {"\x1B[M\x1B[D", {{K::other}, {K::left}}},
      // Several keys in one read.
      {"ab\r", {{K::character, 'a'}, {K::character, 'b'}, {K::enter}}},
      {"\x1B[D\x1B[Cz", {{K::left}, {K::right}, {K::character, 'z'}}},
      {"\x1B[1;5D\x1B", {{K::ctrlLeft}, {K::escape}}},
      // A control byte breaks a sequence off and counts on its own.
      {"\x1B[1\x03", {{K::other}, {K::breakKey}}},
      {"\x1B[1\x1B[D", {{K::other}, {K::left}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
  }
}

// What the terminal sends on its own (replies to queries, this program's or another's) is no
// key: it is consumed whole and neither turns a page nor edits a reply.
TEST(KeyDecoder, TerminalRepliesAreNoKeys) {
  const std::vector<Case> cases = {
      {"\x1B[?1;2c", {}},  // device attributes
      {"\x1B[?62;22c", {}},
      {"\x1B[>41;330;0c", {}},                   // secondary device attributes
      {"\x1B[12;40R", {}},                       // a cursor position report
      {"\x1B[0n", {}},                           // a status report
      {"\x1B[8;24;80t", {}},                     // the window size
      {"\x1B[?1036;1$y", {}},                    // a mode report
      {"\x1BP1$r0m\x1B\\", {}},                  // DCS, up to ST
      {"\x1B]11;rgb:0000/0000/0000\x07", {}},    // OSC, up to BEL
      {"\x1B]10;rgb:ffff/ffff/ffff\x1B\\", {}},  // OSC, up to ST
      {"\x1B_Gi=1;OK\x1B\\", {}},                // APC
      {"\x1B[?1;2c\x1B]11;rgb:0/0/0\x07"
       "a",
       {{K::character, 'a'}}},
      {"\x1B\x1B[?1;2c", {}},
      // The forms that keys share with them stay keys.
      {"\x1B[1;2R", {{K::function}}},  // xterm's Shift+F3
      {"\x1B[R", {{K::function}}},
      {"\x1B[c", {{K::other}}},  // rxvt's Shift+Right
      // Alt with P, ] or _ begins the same way, but the keys after it are typed: a byte no
      // string holds, or a pause, gives them back.
      {"\x1BP", {{K::alt, 'P'}}},
      {"\x1B]ab", {{K::alt, ']'}, {K::character, 'a'}, {K::character, 'b'}}},
      {"\x1B_a\r", {{K::alt, '_'}, {K::character, 'a'}, {K::enter}}},
      {"\x1BPa\x1B[D", {{K::alt, 'P'}, {K::character, 'a'}, {K::left}}},
      {"\x1BPa\x1B", {{K::alt, 'P'}, {K::character, 'a'}, {K::escape}}},
      {"\x1BP\x03", {{K::alt, 'P'}, {K::breakKey}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
  }
  // A reply cut into pieces is still one reply.
  KeyDecoder decoder;
  for (char c : std::string_view("\x1B]11;rgb:0000/0000/0000\x1B\\")) {
    decoder.feed(static_cast<std::uint8_t>(c));
    EXPECT_FALSE(decoder.take());
  }
  EXPECT_FALSE(decoder.pending());
  // Cursor position reports are kept for whoever asked, in order; Shift+F3's form is a key.
  decoder.feed("\x1B[2;3R\x1B[1;2Ra\x1B[12;40R");
  EXPECT_EQ(decoder.take()->code, K::function);
  EXPECT_EQ(decoder.take()->code, K::character);
  EXPECT_FALSE(decoder.take());
  const auto first = decoder.takePosition(), second = decoder.takePosition();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(std::pair(first->row, first->column), std::pair(2, 3));
  EXPECT_EQ(std::pair(second->row, second->column), std::pair(12, 40));
  EXPECT_FALSE(decoder.takePosition());
}

// In a terminal of another character set characters are decoded from that set.
TEST(KeyDecoder, CharactersOfTheTerminalsSet) {
  const CharacterSet latin1("ISO-8859-1");
  const CharacterSet eucJp("EUC-JP");
  ASSERT_FALSE(latin1.isUtf8());
  ASSERT_FALSE(eucJp.isUtf8());
  const std::vector<std::pair<const CharacterSet*, Case>> cases = {
      {&latin1, {"\xE9", {{K::character, 0x82}}}},  // é
      {&latin1, {"a\xFC\xE0", {{K::character, 'a'}, {K::character, 0x81}, {K::character, 0x85}}}},
      {&latin1, {"\xA3", {{K::character, 0x9C}}}},            // £
      {&latin1, {"\xC3", {{K::refused}}}},                    // Ã is not in the code page
      {&latin1, {"\xC3\xA9", {{K::refused}, {K::refused}}}},  // Ã©, not a UTF-8 é
      {&latin1, {"\x85", {{K::other}}}},                      // a C1 control is no character
      {&eucJp, {"\xA4\xA2", {{K::refused}}}},                 // a Japanese character
      {&eucJp,
       {"\xA4"
        "a",
        {{K::other}, {K::character, 'a'}}}},
  };
  for (const auto& [set, c] : cases) {
    EXPECT_EQ(decode(c.bytes, true, *set), c.keys)
        << set->name() << " " << ::testing::PrintToString(c.bytes);
  }
  // A character of one byte is taken at once; one of two waits for its second byte.
  KeyDecoder decoder(latin1);
  decoder.feed(0xE9);
  EXPECT_FALSE(decoder.pending());
  KeyDecoder twoBytes(eucJp);
  twoBytes.feed(0xA4);
  EXPECT_TRUE(twoBytes.pending());
  EXPECT_FALSE(twoBytes.take());
}

TEST(KeyDecoder, SplitSequencesWaitForTheirRest) {
  KeyDecoder decoder;
  for (char c : std::string_view("\x1B[1;5D")) {
    EXPECT_FALSE(decoder.take());
    decoder.feed(static_cast<std::uint8_t>(c));
  }
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.take(), Key{K::ctrlLeft});

  decoder.feed("\xE2\x96");
  EXPECT_TRUE(decoder.pending());
  EXPECT_FALSE(decoder.take());
  decoder.feed("\x91");
  EXPECT_EQ(decoder.take(), (Key{K::character, 0xB0}));
}

TEST(KeyDecoder, LoneEscapeIsSettledOnlyByTheTimeout) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.wait().count(), 0);
  decoder.feed(0x1B);
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.wait(), std::chrono::milliseconds(100));
  EXPECT_FALSE(decoder.take());
  decoder.timeout();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.take(), Key{K::escape});
  // Once a sequence has begun, the wait is longer.
  decoder.feed("\x1B[");
  EXPECT_EQ(decoder.wait(), KeyDecoder::kSequenceWait);
}

TEST(KeyDecoder, EscapeWaitFromEscdelay) {
  using std::chrono::milliseconds;
  const struct {
    const char* value;
    milliseconds wait;
  } cases[] = {
      {nullptr, milliseconds(100)}, {"", milliseconds(100)},
      {"25", milliseconds(25)},     {"0", milliseconds(0)},
      {"1000", milliseconds(1000)}, {"-5", milliseconds(100)},
      {"10ms", milliseconds(100)},  {"99999999999", milliseconds(60000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeWaitFrom(c.value), c.wait) << (c.value ? c.value : "(unset)");
  }
  // A sequence once begun never waits less than a lone Esc.
  KeyDecoder slow(milliseconds(1000));
  slow.feed(0x1B);
  EXPECT_EQ(slow.wait(), milliseconds(1000));
  slow.feed('[');
  EXPECT_EQ(slow.wait(), milliseconds(1000));
}

TEST(KeyDecoder, ResetDropsHeldBytesAndKeys) {
  KeyDecoder decoder;
  decoder.feed("ab\x1B[1");
  decoder.reset();
  EXPECT_FALSE(decoder.pending());
  EXPECT_FALSE(decoder.take());
  decoder.feed("D");
  EXPECT_EQ(decoder.take(), (Key{K::character, 'D'}));
}

}  // namespace
}  // namespace nocturne
