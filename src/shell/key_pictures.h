// The two key-layout pictures of the help pages, as coded strings for the text writer, one per
// picture row in the order they are written. They are UTF-8 and become code page 437 when written;
// every escape parameter is below 128, so it passes through that conversion unchanged.
#pragma once

#include <array>
#include <string_view>

// The default keys of both players (rows 3 to 20 of the second page).
extern const std::array<std::string_view, 17> DefaultKeysPicture;
// A layout for the right player seated at the side of the keyboard (rows 19 to 25 of the third
// page); its last string has no line end, so that the bottom row does not scroll the screen.
extern const std::array<std::string_view, 7> AlternativeKeysPicture;
