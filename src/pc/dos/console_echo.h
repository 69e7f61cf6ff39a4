// Console text that the program writes before its first key wait or graphics switch, and after the
// last one, also goes to standard output, so that command-line errors, the start banner and the
// farewell appear in the terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Where echoed text goes (standard output by default) and whether it carries ANSI colours.
void SetEchoSink(std::function<void(std::string_view)> sink, bool ansiColours);
void EchoKeyWait();     // a key is polled or read
void EchoModeSwitch();  // the video mode changed (text rows start afresh)
void EchoRowScrolledOff(const uint8_t* rowCells);  // the top row of the whole screen scrolls away
void EchoFlush();                                  // the program ends
