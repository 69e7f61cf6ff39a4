#pragma once

#include <cstdint>

bool KeyWaiting();
uint8_t ReadKey();  // waits; an extended key gives 0 and, at the next read, its scan code
bool BothShiftsHeld();
bool InsertToggle();
