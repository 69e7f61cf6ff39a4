// Every setting once: its name, the values it takes, its default and what it means. The reader
// walks this table, and tools/settings_doc checks README.md's settings table and the manual page's
// ENVIRONMENT section against it, so that the three cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "hosts/common/settings.h"

enum class SettingKind {
  Choice,  // one of the words
  Flag,    // 1 or 0, read as a whole number as every number is (so "01" is 1 too)
  Number,  // a whole number from low to high
  Time,    // a local date and time YYYY-MM-DDTHH:MM:SS, its year from low to high
  Path,    // the path of a file or directory: any text but the empty one
};

struct SettingWord {
  const char* Word = nullptr;
  const char* Gloss = nullptr;  // what the word stands for, said in the error line; may be null
};

// What the reader made of a value, for the row's store.
struct SettingValue {
  long long Number = 0;  // Choice: the word's place in the row; Flag and Number: the number
  std::string_view Text;
  Date Day;
  TimeOfDay Time;
};

struct SettingRow {
  const char* Name = nullptr;
  SettingKind Kind = SettingKind::Path;
  std::array<SettingWord, 3> Words{};  // Choice and Flag, in the order the documents list them
  long long Low = 0;                   // Number, and the first year of a Time
  long long High = 0;
  const char* What = nullptr;          // Path and Time: what the value is ("a file to write")
  const char* Placeholder = nullptr;   // Path and Time: the manual page's name for the value
  const char* DefaultValue = nullptr;  // the value that gives the default, if one does
  const char* DefaultProse = nullptr;  // otherwise README's words for the default
  const char* Meaning = nullptr;       // README's words, Markdown
  const char* NotWith = nullptr;       // a setting this one refuses to be given with
  // Refused in the settings file: a setting of one run, which a lasting file would give every run.
  bool EnvironmentOnly = false;
  void (*store)(Settings&, const SettingValue&) = nullptr;
};

constexpr std::size_t SettingCount = 27;
// In the order the reader takes them (the first bad one is the one reported) and the documents
// list them.
extern const std::array<SettingRow, SettingCount> SettingsTable;
