// The key table checked against the rules the PC's keyboard followed, not against a copy of it.
#include "pc/keyboard/key_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Column = KeyTranslation KeyCodes::*;
struct NamedColumn {
  const char* name;
  Column column;
};
constexpr NamedColumn Columns[] = {{"plain", &KeyCodes::plain},
                                   {"Shift", &KeyCodes::shift},
                                   {"Ctrl", &KeyCodes::ctrl},
                                   {"Alt", &KeyCodes::alt}};

bool IsExtended(const KeyTranslation& t) {
  return t.action == KeyAction::Deliver && t.key.character == ExtendedKey;
}
bool IsCharacter(const KeyTranslation& t) {
  return t.action == KeyAction::Deliver && t.key.character != ExtendedKey;
}
bool IsText(const KeyTranslation& t) {
  return t.action == KeyAction::Text;
}
bool IsNothing(const KeyTranslation& t) {
  return t.action == KeyAction::Swallow;
}
bool IsExtendedScan(const KeyTranslation& t, int scan) {
  return IsExtended(t) && t.key.scan == scan;
}

TEST(KeyTable, OneRowPerScanCodeInOrderAndEachOneFound) {
  int before = 0;
  for (const KeyCodes& row : KeyTable) {
    EXPECT_GT(row.scan, before) << "a row out of order, twice, or left empty";
    EXPECT_LE(row.scan, 88) << "the AT's keys end with F12";
    before = row.scan;
    EXPECT_EQ(FindKeyCodes(row.scan), &row) << int{row.scan};
  }
  for (const int scan : {0, 26, 42, 54, 56, 57, 89, 255})
    EXPECT_EQ(FindKeyCodes(static_cast<uint8_t>(scan)), nullptr) << scan;
}

TEST(KeyTable, ACellGivesACharacterOrZeroAndAScanCodeOrNothing) {
  for (const KeyCodes& row : KeyTable) {
    for (const NamedColumn& c : Columns) {
      const KeyTranslation& cell = row.*c.column;
      if (IsExtended(cell)) {
        EXPECT_NE(cell.key.scan, 0) << int{row.scan} << " " << c.name;
      } else {
        // A character goes into the buffer alone; text and nothing carry no codes.
        EXPECT_EQ(cell.key.scan, 0) << int{row.scan} << " " << c.name;
        if (!IsCharacter(cell)) {
          EXPECT_EQ(cell.key, PcKey{}) << int{row.scan} << " " << c.name;
        }
      }
    }
  }
}

TEST(KeyTable, EveryExtendedCodeBelongsToOneKey) {
  // Otherwise the game could not tell two keys or combinations apart.
  std::map<int, int> owner;
  for (const KeyCodes& row : KeyTable) {
    for (const NamedColumn& c : Columns) {
      const KeyTranslation& cell = row.*c.column;
      if (!IsExtended(cell)) continue;
      const auto [at, fresh] = owner.emplace(cell.key.scan, row.scan);
      EXPECT_TRUE(fresh || at->second == row.scan)
          << "code " << int{cell.key.scan} << " of keys " << at->second << " and " << int{row.scan};
    }
  }
}

TEST(KeyTable, ExtendedKeysGiveTheirOwnScanCode) {
  // F11 and F12 came with the enhanced keyboard; their codes follow the AT's last one, Alt+=.
  const std::set<int> enhanced = {87, 88};
  int extendedKeys = 0;
  for (const KeyCodes& row : KeyTable) {
    if (!IsExtended(row.plain)) continue;
    ++extendedKeys;
    if (enhanced.count(row.scan) != 0) {
      EXPECT_GT(row.plain.key.scan, 131) << int{row.scan};
    } else {
      EXPECT_EQ(row.plain.key.scan, row.scan);
    }
  }
  EXPECT_EQ(extendedKeys, 10 + 10 + 2) << "F1 to F10, ten cursor keys, F11 and F12";
}

TEST(KeyTable, CharacterKeysLeaveTheirCharactersToTheLayout) {
  for (const KeyCodes& row : KeyTable) {
    // The layout decides the character with and without Shift alike, and never Alt's codes.
    EXPECT_EQ(IsText(row.plain), IsText(row.shift)) << int{row.scan};
    EXPECT_FALSE(IsText(row.ctrl)) << int{row.scan};
    EXPECT_FALSE(IsText(row.alt)) << int{row.scan};
    // Alt with a character key gives a code of its own, the key's scan code for a letter.
    if (IsText(row.plain)) {
      EXPECT_TRUE(IsExtended(row.alt)) << int{row.scan};
    }
  }
}

TEST(KeyTable, CtrlWithTheLettersGivesTheirPlaceInTheAlphabet) {
  std::set<int> codes;
  for (const KeyCodes& row : KeyTable) {
    if (!IsText(row.plain) || !IsExtendedScan(row.alt, row.scan)) continue;  // a letter key
    ASSERT_TRUE(IsCharacter(row.ctrl)) << int{row.scan};
    EXPECT_TRUE(codes.insert(row.ctrl.key.character).second) << int{row.scan};
  }
  ASSERT_EQ(codes.size(), 26u);
  EXPECT_EQ(*codes.begin(), 1);
  EXPECT_EQ(*codes.rbegin(), 26);
}

TEST(KeyTable, AltWithTheMainRowCountsUpFromOneToZero) {
  // Scan codes 2 to 11 are the keys 1 to 9 and 0.
  for (int scan = 2; scan <= 11; ++scan) {
    const KeyCodes* row = FindKeyCodes(static_cast<uint8_t>(scan));
    ASSERT_NE(row, nullptr) << scan;
    EXPECT_TRUE(IsText(row->plain)) << scan;
    EXPECT_TRUE(IsExtendedScan(row->alt, 118 + scan)) << scan;
  }
}

TEST(KeyTable, CursorKeysAreTheSameWithShiftAndHaveCodesOfTheirOwnWithCtrl) {
  for (int scan = 71; scan <= 83; ++scan) {
    const KeyCodes* row = FindKeyCodes(static_cast<uint8_t>(scan));
    ASSERT_NE(row, nullptr) << scan;
    if (!IsExtended(row->plain)) continue;  // the keypad's - and +, keypad 5
    EXPECT_EQ(row->shift.key, row->plain.key) << scan;
    EXPECT_TRUE(IsExtended(row->ctrl)) << scan;
    EXPECT_TRUE(IsNothing(row->alt)) << scan;
  }
}

TEST(KeyTable, KeysWithAFixedCharacterKeepItUnderShiftAndCtrl) {
  // The keypad's operators: whatever the layout says, and Alt with them gave nothing.
  std::set<int> characters;
  for (const KeyCodes& row : KeyTable) {
    if (!IsCharacter(row.plain) || row.plain.key.character < ' ') continue;
    EXPECT_TRUE(characters.insert(row.plain.key.character).second) << int{row.scan};
    EXPECT_EQ(row.shift.key, row.plain.key) << int{row.scan};
    EXPECT_EQ(row.ctrl.key, row.plain.key) << int{row.scan};
    EXPECT_TRUE(IsNothing(row.alt)) << int{row.scan};
  }
  EXPECT_EQ(characters, (std::set<int>{'*', '+', '-', '/'}));
}

}  // namespace
