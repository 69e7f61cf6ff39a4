// The characters of a desktop's text event as the PC's keyboard gave them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The characters in the PC's character set; characters the PC cannot show are dropped, as are
// control characters (those come from the key events).
std::vector<uint8_t> TextToCp437(const std::string& utf8);
