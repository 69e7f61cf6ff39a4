// The code of a match's room: 50 random bits in ten characters of Crockford's base 32 (digits
// and letters without I, L, O and U), shown as two groups of five so that it can be read out over
// the phone. It also names the room's subjects on the server, so only its canonical form is used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int RoomCodeChars = 10;

// The canonical code ("7K2QXM9P3T") of the first 50 bits of random.
std::string RoomCodeOf(const std::array<uint8_t, 8>& random);
// A new code from the machine's random source (getrandom natively, the browser's crypto).
std::string NewRoomCode();
// A code as someone typed or heard it: case, spaces and dashes do not matter, and O, I and L read
// as 0, 1 and 1. None when it is not one.
std::optional<std::string> ParseRoomCode(std::string_view typed);
// "7K2QX-M9P3T".
std::string ShownRoomCode(const std::string& code);

// The code's alphabet serves the guest's token too: count canonical symbols from the machine's
// random source, and whether c is one of them.
std::string RandomCodeSymbols(int count);
bool IsCodeSymbol(char c);
