// Text from outside (a script line) made fit for a terminal and a one-line message.
#pragma once

#include <cstddef>
#include <string>

// The text with every control character (C0, DEL, C1), every byte that is not part of good UTF-8
// and the backslash written as an escape: "\x1b" for each such byte, "\\" for the backslash.
// At most maxCharacters characters of the text are shown, each escape counting as one; a cut text
// ends in "...".
std::string VisibleText(const std::string& text, size_t maxCharacters);
