// The input script of the headless host: one command per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptCommand {
  enum class Kind { Wait, Keys, Shift, Dump, Quit };
  Kind kind;
  int lineNumber = 0;
  int64_t hundredths = 0;     // Wait
  std::vector<uint8_t> keys;  // Keys: the bytes the keyboard delivers, in order
  bool insertPress = false;   // Keys: the Ins key, which also flips the Insert toggle
  bool leftShift = false;     // Shift
  bool rightShift = false;
  std::string name;  // Dump
};

// One line of a script (without its line end) into cmd; what is wrong with it, empty when it is
// good.
std::string ParseLine(const std::string& line, ScriptCommand& cmd);
