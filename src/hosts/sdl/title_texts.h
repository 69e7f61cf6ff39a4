// Every text of the window's title, in the game's German, in one table: the name, who the computer
// plays, the window's own keys, the pads' buttons, the messages of a screenshot and of the volume
// keys, and the replay's status. ASCII only: the program keeps the C locale, under which SDL's X11
// window takes no other title (the desktop keeps showing the old one, and the window's plain name
// turns into mojibake), so no dash and no umlaut.
#pragma once

#include <string>

#include "hosts/common/settings.h"

inline constexpr const char* WindowName = "DUVO";
inline constexpr const char* TitleSeparator = " - ";
inline constexpr const char* WindowKeysHelp =
    "Alt+Enter: Vollbild, Alt+-/+: Lautstaerke, Strg+F12: Bildschirmfoto";
// While a pad is connected: its buttons, the same for both players.
inline constexpr const char* PadKeysHelp =
    "Pad: Kreuz/Stick bewegen, oben/B drehen, A fallen, LB/RB Yin-Yang, X Vorschau, Y Hilfslinie";
// A screenshot taken: followed by its file's name.
inline constexpr const char* ScreenshotTaken = "Bildschirmfoto";
// The volume keys pressed: followed by the new volume, "60 %".
inline constexpr const char* VolumeShown = "Lautstaerke";
// While the boss screen is shown, the whole title: the file that the editor's status line names
// and the name of its window, in the editor's own English, as a desktop editor would show them.
inline constexpr const char* BossScreenTitle = "A:NONAME.PAS - Edit";

// A replay's status: its name, then its pace or the word for a pause, then the keys that act.
inline constexpr const char* ReplayName = "Wiederholung";
inline constexpr const char* ReplayPaused = "angehalten";
inline constexpr const char* ReplayRunningKeys = "(Leertaste: Pause, +/-: Tempo, Esc: Ende)";
inline constexpr const char* ReplayPausedKeys = "(Leertaste: weiter, +/-: Tempo, Esc: Ende)";

// While the keyboard holds the game (the Pause key, or the window left): what ends it.
inline constexpr const char* PauseShown = "Pause (eine Taste: weiter)";

// Who the computer plays, after the name for the whole run: "Spieler 2: Computer, Staerke 3", or
// "Spieler 1 und 2: ..." for a match to watch; empty when two people play.
std::string ComputerPlayersText(ComputerSide side, int strength);
