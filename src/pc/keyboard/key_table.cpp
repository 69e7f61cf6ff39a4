#include "pc/keyboard/key_table.h"

namespace {

constexpr KeyTranslation Char(uint8_t character) {
  return {KeyAction::Deliver, {character, 0}};
}
constexpr KeyTranslation Ext(uint8_t scan) {
  return {KeyAction::Deliver, {ExtendedKey, scan}};
}
// The character printed on the key is the layout's: the key's text event gives it.
constexpr KeyTranslation Text = {KeyAction::Text, {}};
constexpr KeyTranslation Nothing = {KeyAction::Swallow, {}};

}  // namespace

// The grey keys of the enhanced keyboard (the cursor block, the second Enter, the keypad's /) sent
// the scan code of the key they copy behind a prefix that the BIOS took away: they share its row.
// The keypad's / shares its code with the main block's, which is a character key like the other
// punctuation and has no row: whatever the layout puts there comes as text, and Alt with it gave
// nothing.
const std::array<KeyCodes, KeyTableRows> KeyTable = {{
    // scan  plain      Shift      Ctrl       Alt
    {1, Char(27), Char(27), Char(27), Char(27)},     // Esc
    {2, Text, Text, Nothing, Ext(120)},              // 1
    {3, Text, Text, Ext(3), Ext(121)},               // 2: Ctrl+2 is the NUL key
    {4, Text, Text, Nothing, Ext(122)},              // 3
    {5, Text, Text, Nothing, Ext(123)},              // 4
    {6, Text, Text, Nothing, Ext(124)},              // 5
    {7, Text, Text, Char(30), Ext(125)},             // 6
    {8, Text, Text, Nothing, Ext(126)},              // 7
    {9, Text, Text, Nothing, Ext(127)},              // 8
    {10, Text, Text, Nothing, Ext(128)},             // 9
    {11, Text, Text, Nothing, Ext(129)},             // 0
    {12, Text, Text, Char(31), Ext(130)},            // -
    {13, Text, Text, Nothing, Ext(131)},             // =
    {14, Char(8), Char(8), Char(127), Nothing},      // Backspace
    {15, Char(9), Ext(15), Nothing, Nothing},        // Tab
    {16, Text, Text, Char(17), Ext(16)},             // Q
    {17, Text, Text, Char(23), Ext(17)},             // W
    {18, Text, Text, Char(5), Ext(18)},              // E
    {19, Text, Text, Char(18), Ext(19)},             // R
    {20, Text, Text, Char(20), Ext(20)},             // T
    {21, Text, Text, Char(25), Ext(21)},             // Y
    {22, Text, Text, Char(21), Ext(22)},             // U
    {23, Text, Text, Char(9), Ext(23)},              // I
    {24, Text, Text, Char(15), Ext(24)},             // O
    {25, Text, Text, Char(16), Ext(25)},             // P
    {28, Char(13), Char(13), Char(10), Nothing},     // Enter, and the keypad's
    {30, Text, Text, Char(1), Ext(30)},              // A
    {31, Text, Text, Char(19), Ext(31)},             // S
    {32, Text, Text, Char(4), Ext(32)},              // D
    {33, Text, Text, Char(6), Ext(33)},              // F
    {34, Text, Text, Char(7), Ext(34)},              // G
    {35, Text, Text, Char(8), Ext(35)},              // H
    {36, Text, Text, Char(10), Ext(36)},             // J
    {37, Text, Text, Char(11), Ext(37)},             // K
    {38, Text, Text, Char(12), Ext(38)},             // L
    {44, Text, Text, Char(26), Ext(44)},             // Z
    {45, Text, Text, Char(24), Ext(45)},             // X
    {46, Text, Text, Char(3), Ext(46)},              // C
    {47, Text, Text, Char(22), Ext(47)},             // V
    {48, Text, Text, Char(2), Ext(48)},              // B
    {49, Text, Text, Char(14), Ext(49)},             // N
    {50, Text, Text, Char(13), Ext(50)},             // M
    {53, Char('/'), Char('/'), Char('/'), Nothing},  // keypad /
    {55, Char('*'), Char('*'), Char('*'), Nothing},  // keypad *
    {59, Ext(59), Ext(84), Ext(94), Ext(104)},       // F1
    {60, Ext(60), Ext(85), Ext(95), Ext(105)},       // F2
    {61, Ext(61), Ext(86), Ext(96), Ext(106)},       // F3
    {62, Ext(62), Ext(87), Ext(97), Ext(107)},       // F4
    {63, Ext(63), Ext(88), Ext(98), Ext(108)},       // F5
    {64, Ext(64), Ext(89), Ext(99), Ext(109)},       // F6
    {65, Ext(65), Ext(90), Ext(100), Ext(110)},      // F7
    {66, Ext(66), Ext(91), Ext(101), Ext(111)},      // F8
    {67, Ext(67), Ext(92), Ext(102), Ext(112)},      // F9
    {68, Ext(68), Ext(93), Ext(103), Ext(113)},      // F10
    {71, Ext(71), Ext(71), Ext(119), Nothing},       // Home (keypad 7)
    {72, Ext(72), Ext(72), Ext(141), Nothing},       // Up (keypad 8)
    {73, Ext(73), Ext(73), Ext(132), Nothing},       // PgUp (keypad 9)
    {74, Char('-'), Char('-'), Char('-'), Nothing},  // keypad -
    {75, Ext(75), Ext(75), Ext(115), Nothing},       // Left (keypad 4)
    {76, Nothing, Nothing, Nothing, Nothing},        // keypad 5 without Num Lock
    {77, Ext(77), Ext(77), Ext(116), Nothing},       // Right (keypad 6)
    {78, Char('+'), Char('+'), Char('+'), Nothing},  // keypad +
    {79, Ext(79), Ext(79), Ext(117), Nothing},       // End (keypad 1)
    {80, Ext(80), Ext(80), Ext(145), Nothing},       // Down (keypad 2)
    {81, Ext(81), Ext(81), Ext(118), Nothing},       // PgDn (keypad 3)
    {82, Ext(82), Ext(82), Ext(146), Nothing},       // Ins (keypad 0)
    {83, Ext(83), Ext(83), Ext(147), Nothing},       // Del (keypad .)
    {87, Ext(133), Ext(135), Ext(137), Ext(139)},    // F11: its codes follow Alt+=
    {88, Ext(134), Ext(136), Ext(138), Ext(140)},    // F12
}};

const KeyCodes* FindKeyCodes(uint8_t scan) {
  for (const KeyCodes& row : KeyTable)
    if (row.Scan == scan) return &row;
  return nullptr;
}
