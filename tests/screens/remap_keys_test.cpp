/*
 * Tests the screen on which players assign keys, from the text that describes a key up to the
 * whole dialogue. A fake host supplies queued keys, RemapKeys reads one for each slot into
 * KeyBindings, and the results are checked in that table and in the pixels of the graphics page.
 * Bindings and video memory are global, so the fixture sets them up before each dialogue test and
 * puts the default bindings back afterwards. One test lets the queue run dry on purpose to look at
 * the screen halfway through.
 */
#include "screens/remap_keys.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/players.h"
#include "screens/graphics_text.h"
#include "support/fake_host.h"

namespace {

// An extended key is a zero character followed by its scan code, which keeps Ext(72), the Up key,
// distinct from the letter H with code 72.
KeyCode Ext(uint8_t scan) {
  return KeyCode{'\0', static_cast<char>(scan)};
}

// The padding to 20 cells lets a new description cover a longer old one: "#65 (A)" has 7
// characters and gets 13 blanks. Extended codes without a name show empty brackets.
TEST(KeyDescription, NamesKeysAndPadsToTwentyCells) {
  const struct {
    KeyCode key;
    const char* text;
  } cases[] = {
      {"A", "#65 (A)"},           {"\x1b", "#27 (Esc)"},        {"\b", "#8 (BackSpace)"},
      {"\x84", "#132 (\x84)"},    {"\xff", "#255 (\xff)"},      {"?", "#63 (?)"},
      {Ext(59), "#0+#59 (F1)"},   {Ext(68), "#0+#68 (F10)"},    {Ext(58), "#0+#58 ()"},
      {Ext(69), "#0+#69 ()"},     {Ext(70), "#0+#70 ()"},       {Ext(45), "#0+#45 ()"},  // Alt+X
      {Ext(74), "#0+#74 (?)"},    {Ext(76), "#0+#76 (?)"},      {Ext(78), "#0+#78 (?)"},
      {Ext(75), "#0+#75 (Left)"}, {Ext(77), "#0+#77 (Right)"},  {Ext(79), "#0+#79 (End)"},
      {Ext(80), "#0+#80 (Down)"}, {Ext(81), "#0+#81 (PgDown)"}, {Ext(82), "#0+#82 (Ins)"},
      {Ext(83), "#0+#83 (Del)"},  {Ext(84), "#0+#84 ()"},       {Ext(0), "#0+#0 ()"},
      {Ext(255), "#0+#255 ()"},
  };
  for (const auto& c : cases) {
    const std::string d = KeyDescription(c.key);
    ASSERT_EQ(d.size(), 20u) << c.text;
    EXPECT_EQ(d, std::string(c.text) + std::string(20 - std::string(c.text).size(), ' '));
  }
}

TEST(KeyDescription, DefaultBindings) {
  const char* texts[BindingCount] = {
      "#72 (H)", "#74 (J)",       "#75 (K)",     "#32 (Space)",   "#9 (Tab)",     "#49 (1)",
      "#50 (2)", "#0+#71 (Home)", "#0+#72 (Up)", "#0+#73 (PgUp)", "#13 (Return)", "#47 (/)",
      "#42 (*)", "#45 (-)",       "#83 (S)",     "#80 (P)",       "#0+#68 (F10)"};
  for (int i = 0; i < BindingCount; ++i) {
    const std::string d = KeyDescription(DefaultBindings[i]);
    // Cuts the padding off: in "#9 (Tab)" the last non-blank is at index 7, so 8 characters remain
    // to compare.
    EXPECT_EQ(d.substr(0, d.find_last_not_of(' ') + 1), texts[i]) << "slot " << i;
  }
}

TEST(RemapTables, LabelsAreRightAlignedAndNamesShort) {
  for (const std::string_view label : BindingLabels) {
    // Labels are drawn from column 1, so 16 characters end at column 16 and leave column 17 free
    // before the description at 18.
    EXPECT_EQ(label.size(), 16u) << label;
    EXPECT_EQ(label.back(), ':') << label;
    const size_t first = label.find_first_not_of(' ');
    // Two blanks in a row may only occur in the padding on the left, not inside the label.
    EXPECT_EQ(label.find("  ", first), std::string_view::npos) << label;
  }
  for (const std::string_view name : ExtendedKeyNames) {
    EXPECT_FALSE(name.empty());
    // With six letters the longest form is "#0+#" plus three digits, " (", the name and ")", 16
    // characters, which fits the 20 cells.
    EXPECT_LE(name.size(), 6u) << name;
  }
}

class RemapKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(GraphicsMode);
    CopyDefaultBindings();
    // The halfway test expects 0 here, so starting from 99 shows that RemapKeys itself wrote the
    // value.
    LastChar = 99;
  }
  void TearDown() override { CopyDefaultBindings(); }
  FakeHostScope scope;
};

TEST_F(RemapKeysTest, TakesOneKeyPerSlotAsTypedAndLeavesABlankPage) {
  FakeHost& h = scope.Host;
  h.Type("a");                             // 0: upper-cased
  h.Type("A");                             // 1
  h.Type("\x1b");                          // 2: Esc is a key like any other
  h.Extended(59);                          // 3: F1
  h.Extended(68);                          // 4: F10
  h.Extended(45);                          // 5: Alt+X
  h.Type("?");                             // 6
  h.Type("\x84");                          // 7: ä in code page 437
  h.Type("\r");                            // 8
  h.Type(" ");                             // 9
  h.Extended(116);                         // 10: a scan code that reads like "t" stays as it is
  h.Type("t");                             // 11
  h.Type("z");                             // 12
  h.Type("\t");                            // 13
  h.Extended(0);                           // 14
  h.Type("1");                             // 15
  h.Type(" ");                             // 16: the last key is a start key
  Video.Planes[2][PageOffset + 5] = 0x42;  // page 1 is none of this screen's business

  RemapKeys();

  // Single letters come back in upper case, while the extended code 116 stays untouched although
  // it equals the code of "t". Repeated keys are accepted: slots 0 and 1 both hold A, slots 9 and
  // 16 both a blank.
  const KeyCode want[BindingCount] = {"A", "A",    "\x1b", Ext(59), Ext(68),  Ext(45),
                                      "?", "\x84", "\r",   " ",     Ext(116), "T",
                                      "Z", "\t",   Ext(0), "1",     " "};
  for (int i = 0; i < BindingCount; ++i) EXPECT_EQ(KeyBindings[i], want[i]) << "slot " << i;
  // An empty queue shows that the dialogue took exactly one key for each slot and waited for no
  // extra key at the end.
  EXPECT_TRUE(h.Keys.empty());
  EXPECT_EQ(LastChar, 'T');
  // The dialogue must clear page 0 in each plane, from offset 0 up to PageOffset, where page 1
  // begins.
  for (int k = 0; k < PlaneCount; ++k)
    for (int o = 0; o < PageOffset; ++o) ASSERT_EQ(Video.Planes[k][o], 0) << k << " " << o;
  EXPECT_EQ(Video.Planes[2][PageOffset + 5], 0x42);
}

TEST_F(RemapKeysTest, SameKeyForEverySlot) {
  // A key already in use is not refused, so one key may fill the whole table.
  for (int i = 0; i < BindingCount; ++i) scope.Host.Extended(72);
  RemapKeys();
  for (int i = 0; i < BindingCount; ++i) EXPECT_EQ(KeyBindings[i], Ext(72)) << i;
}

// The screen as it stands while slot 2 waits for its key: slots 0 and 1 already show their new
// keys, the marks stand on slot 2's row only.
TEST_F(RemapKeysTest, ScreenWhileTheThirdSlotWaits) {
  KeyBindings[0] = Ext(81);  // PgDown: a longer text that "#72 (H)" must cover
  KeyBindings[15] = "\x84";
  scope.Host.Type("h");
  scope.Host.Extended(75);
  // Two keys serve slots 0 and 1; the exception then leaves the page as it stood when slot 2 asked
  // for its key.
  EXPECT_THROW(RemapKeys(), std::runtime_error);  // the fake host runs out of keys at slot 2

  constexpr int Green = 2, Blue = 1, Cyan = 3, Black = 0;
  EXPECT_TRUE(ShowsText("             Tastenbelegung", 0, 1, Green, Black));
  EXPECT_TRUE(ShowsText("Spieler 1:", 1, 3, Blue, Black));
  EXPECT_TRUE(ShowsText("Spieler 2:", 1, 12, Blue, Black));
  EXPECT_TRUE(ShowsText(" ", 0, 4, Black, Black));
  EXPECT_TRUE(ShowsText("          Links:", 1, 4, Cyan, Black));
  EXPECT_TRUE(ShowsText("#72 (H)             ", 18, 4, Blue, Black));
  // Slot 1 has its new key, Left, in place of the default "#74 (J)".
  EXPECT_TRUE(ShowsText("#0+#75 (Left)       ", 18, 5, Blue, Black));
  EXPECT_TRUE(ShowsText(">", 0, 6, Green, Black));
  // The description fills columns 18 to 37, so the right mark at 38 stands directly behind it.
  EXPECT_TRUE(ShowsText("<", 38, 6, Green, Black));
  EXPECT_TRUE(ShowsText("         Rechts:", 1, 6, Cyan, Black));
  // The waiting slot still shows its old binding, which changes only when a key arrives.
  EXPECT_TRUE(ShowsText("#75 (K)             ", 18, 6, Blue, Black));
  for (int slot = 0; slot < BindingCount; ++slot) {
    if (slot == 2) continue;
    // For slots 0 and 1 this also proves that their marks were wiped once their keys had been
    // read.
    EXPECT_TRUE(ShowsText(" ", 0, RemapRow(slot), Black, Black)) << slot;
    EXPECT_TRUE(ShowsText(" ", 38, RemapRow(slot), Black, Black)) << slot;
  }
  // Each player's block repeats labels 0 to 6; the shared block has labels 7 to 9.
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(ShowsText(BindingLabels[i], 1, RemapRow(i), Cyan, Black)) << i;
    EXPECT_TRUE(ShowsText(BindingLabels[i], 1, RemapRow(i + 7), Cyan, Black)) << i;
  }
  for (int i = 14; i < BindingCount; ++i) {
    // The second player's block reuses seven labels, so from slot 14 on the label index lags by 7:
    // slot 14 takes label 7 and slot 16 label 9.
    EXPECT_TRUE(ShowsText(BindingLabels[i - 7], 1, RemapRow(i), Cyan, Black)) << i;
    EXPECT_TRUE(ShowsText(KeyDescription(KeyBindings[i]), 18, RemapRow(i), Blue, Black)) << i;
  }
  // Slot 15, bound above to a code beyond 127, stands on row 23; the literal text checks the
  // screen without relying on KeyDescription.
  EXPECT_TRUE(ShowsText("#132 (\x84)           ", 18, 23, Blue, Black));
  EXPECT_TRUE(ShowsText("#0+#71 (Home)       ", 18, 13, Blue, Black));
  EXPECT_EQ(RemapRow(16), 24);
  EXPECT_EQ(LastChar, 0);  // an extended key leaves its first character, not the scan code
}

}  // namespace
