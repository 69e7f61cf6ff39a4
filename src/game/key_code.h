// A key as the key dispatch and the screens see it: one upper-cased character, or character 0
// followed by the scan code of an extended key. Two spaces match no binding.
#pragma once

#include <string>

using KeyCode = std::string;  // one or two bytes
