// The key table checked against the rules the PC's keyboard followed, not against a copy of it.
#include "pc/keyboard/key_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Column = KeyTranslation KeyCodes::*;
struct NamedColumn {
  const char* Name;
  Column Picked;
};
constexpr NamedColumn Columns[] = {{"plain", &KeyCodes::Plain},
                                   {"Shift", &KeyCodes::Shift},
                                   {"Ctrl", &KeyCodes::Ctrl},
                                   {"Alt", &KeyCodes::Alt}};

bool IsExtended(const KeyTranslation& t) {
  return t.Action == KeyAction::Deliver && t.Key.Character == ExtendedKey;
}
bool IsCharacter(const KeyTranslation& t) {
  return t.Action == KeyAction::Deliver && t.Key.Character != ExtendedKey;
}
bool IsText(const KeyTranslation& t) {
  return t.Action == KeyAction::Text;
}
bool IsNothing(const KeyTranslation& t) {
  return t.Action == KeyAction::Swallow;
}
bool IsExtendedScan(const KeyTranslation& t, int scan) {
  return IsExtended(t) && t.Key.Scan == scan;
}

TEST(KeyTable, OneRowPerScanCodeInOrderAndEachOneFound) {
  int before = 0;
  for (const KeyCodes& row : KeyTable) {
    EXPECT_GT(row.Scan, before) << "a row out of order, twice, or left empty";
    EXPECT_LE(row.Scan, 88) << "the AT's keys end with F12";
    before = row.Scan;
    EXPECT_EQ(FindKeyCodes(row.Scan), &row) << int{row.Scan};
  }
  for (const int scan : {0, 26, 42, 54, 56, 57, 89, 255})
    EXPECT_EQ(FindKeyCodes(static_cast<uint8_t>(scan)), nullptr) << scan;
}

TEST(KeyTable, ACellGivesACharacterOrZeroAndAScanCodeOrNothing) {
  for (const KeyCodes& row : KeyTable) {
    for (const NamedColumn& c : Columns) {
      const KeyTranslation& cell = row.*c.Picked;
      if (IsExtended(cell)) {
        EXPECT_NE(cell.Key.Scan, 0) << int{row.Scan} << " " << c.Name;
      } else {
        // A character goes into the buffer alone; text and nothing carry no codes.
        EXPECT_EQ(cell.Key.Scan, 0) << int{row.Scan} << " " << c.Name;
        if (!IsCharacter(cell)) {
          EXPECT_EQ(cell.Key, PcKey{}) << int{row.Scan} << " " << c.Name;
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
      const KeyTranslation& cell = row.*c.Picked;
      if (!IsExtended(cell)) continue;
      const auto [at, fresh] = owner.emplace(cell.Key.Scan, row.Scan);
      EXPECT_TRUE(fresh || at->second == row.Scan)
          << "code " << int{cell.Key.Scan} << " of keys " << at->second << " and " << int{row.Scan};
    }
  }
}

TEST(KeyTable, ExtendedKeysGiveTheirOwnScanCode) {
  // F11 and F12 came with the enhanced keyboard; their codes follow the AT's last one, Alt+=.
  const std::set<int> enhanced = {87, 88};
  int extendedKeys = 0;
  for (const KeyCodes& row : KeyTable) {
    if (!IsExtended(row.Plain)) continue;
    ++extendedKeys;
    if (enhanced.count(row.Scan) != 0) {
      EXPECT_GT(row.Plain.Key.Scan, 131) << int{row.Scan};
    } else {
      EXPECT_EQ(row.Plain.Key.Scan, row.Scan);
    }
  }
  EXPECT_EQ(extendedKeys, 10 + 10 + 2) << "F1 to F10, ten cursor keys, F11 and F12";
}

TEST(KeyTable, CharacterKeysLeaveTheirCharactersToTheLayout) {
  for (const KeyCodes& row : KeyTable) {
    // The layout decides the character with and without Shift alike, and never Alt's codes.
    EXPECT_EQ(IsText(row.Plain), IsText(row.Shift)) << int{row.Scan};
    EXPECT_FALSE(IsText(row.Ctrl)) << int{row.Scan};
    EXPECT_FALSE(IsText(row.Alt)) << int{row.Scan};
    // Alt with a character key gives a code of its own, the key's scan code for a letter.
    if (IsText(row.Plain)) {
      EXPECT_TRUE(IsExtended(row.Alt)) << int{row.Scan};
    }
  }
}

TEST(KeyTable, CtrlWithTheLettersGivesTheirPlaceInTheAlphabet) {
  std::set<int> codes;
  for (const KeyCodes& row : KeyTable) {
    if (!IsText(row.Plain) || !IsExtendedScan(row.Alt, row.Scan)) continue;  // a letter key
    ASSERT_TRUE(IsCharacter(row.Ctrl)) << int{row.Scan};
    EXPECT_TRUE(codes.insert(row.Ctrl.Key.Character).second) << int{row.Scan};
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
    EXPECT_TRUE(IsText(row->Plain)) << scan;
    EXPECT_TRUE(IsExtendedScan(row->Alt, 118 + scan)) << scan;
  }
}

TEST(KeyTable, CursorKeysAreTheSameWithShiftAndHaveCodesOfTheirOwnWithCtrl) {
  for (int scan = 71; scan <= 83; ++scan) {
    const KeyCodes* row = FindKeyCodes(static_cast<uint8_t>(scan));
    ASSERT_NE(row, nullptr) << scan;
    if (!IsExtended(row->Plain)) continue;  // the keypad's - and +, keypad 5
    EXPECT_EQ(row->Shift.Key, row->Plain.Key) << scan;
    EXPECT_TRUE(IsExtended(row->Ctrl)) << scan;
    EXPECT_TRUE(IsNothing(row->Alt)) << scan;
  }
}

TEST(KeyTable, KeysWithAFixedCharacterKeepItUnderShiftAndCtrl) {
  // The keypad's operators: whatever the layout says, and Alt with them gave nothing.
  std::set<int> characters;
  for (const KeyCodes& row : KeyTable) {
    if (!IsCharacter(row.Plain) || row.Plain.Key.Character < ' ') continue;
    EXPECT_TRUE(characters.insert(row.Plain.Key.Character).second) << int{row.Scan};
    EXPECT_EQ(row.Shift.Key, row.Plain.Key) << int{row.Scan};
    EXPECT_EQ(row.Ctrl.Key, row.Plain.Key) << int{row.Scan};
    EXPECT_TRUE(IsNothing(row.Alt)) << int{row.Scan};
  }
  EXPECT_EQ(characters, (std::set<int>{'*', '+', '-', '/'}));
}

}  // namespace
