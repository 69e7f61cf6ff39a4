// The input script of the headless host: one command per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/keyboard/pc_keys.h"

struct ScriptCommand {
  enum class Kind { Wait, Keys, Shift, Dump, Quit };
  Kind Type;
  int LineNumber = 0;
  int64_t Hundredths = 0;     // Wait
  std::vector<uint8_t> Keys;  // Keys: the bytes the keyboard delivers, in order
  bool InsertPress = false;   // Keys: the Ins key, which also flips the Insert toggle
  bool PausePress = false;    // Keys: the Pause key, which gives no codes but holds the program
  bool LeftShift = false;     // Shift
  bool RightShift = false;
  std::string Name;  // Dump
};

// One line of a script (without its line end) into cmd; what is wrong with it, empty when it is
// good.
std::string ParseLine(const std::string& line, ScriptCommand& cmd);

// The key strokes that a Keys command's bytes make in the keyboard buffer: a character each, and
// a 0 with the byte after it as one extended key (a 0 at the very end with scan code 0).
std::vector<PcKey> KeyStrokesOf(const std::vector<uint8_t>& bytes);
