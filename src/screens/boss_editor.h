// The small working editor inside the frame of the boss screen. It edits the text screen in
// place through the console's edit window; the cursor of that window is the editor's cursor.
#pragma once

#include <cstdint>

// The edit window in screen cells counted from 1: columns 2 to 78, rows 4 to 21.
inline constexpr int BossEditLeft = 2;
inline constexpr int BossEditTop = 4;
inline constexpr int BossEditColumns = 77;
inline constexpr int BossEditRows = 18;
inline constexpr uint8_t BossEditAttribute = 14;  // yellow on black

// Editing colours, the edit window, and the cursor at the saved boss-screen cursor.
void OpenBossEditor();
// Carries out one key: the character, and for character 0 the scan code that followed it.
// Returns false for Esc, which ends editing.
bool BossEditorKey(uint8_t character, uint8_t scanCode);
// Writes the cursor's row and column into the status row and puts the cursor back.
void ShowBossStatus();
// Reads keys into CurrentKey and LastChar and edits with them until Esc; the status row follows
// every key, Esc included.
void EditBossText();
