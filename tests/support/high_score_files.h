// High-score files and the start of a script that the end-to-end and fault tests share: a short
// game, tables as the file holds them, and what stands at a place of such a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A game of a few seconds: Enter on the title, a key for the greeting, and the Exit key (F10)
// before any piece has landed, so that both players end with 0 points. The high-score screens
// follow in text mode.
inline const std::string PlayAGame = "wait 20\nkey Enter\nkey Space\nwait 50\nkey F10\nwait 20\n";

// A field as the file holds it: each character plus 7, then the terminator.
inline std::string StoredText(const std::string& text) {
  std::string s;
  for (char c : text) s += static_cast<char>(static_cast<uint8_t>(c) + 7);
  return s + '\x07';
}

// A table whose place n holds the score -n, so that each player's 0 takes a place.
inline std::string NegativeTable() {
  std::string bytes;
  for (int place = 1; place <= 100; ++place) {
    const std::string score = std::to_string(-place);
    bytes += StoredText(std::string(10 - score.size(), ' ') + score) + StoredText("  1") +
             StoredText("Alt " + std::to_string(place)) + StoredText(" 1") + StoredText(" 1") +
             StoredText("2000");
  }
  return bytes;
}

// The table of a game that found no file and took no place.
inline std::string DefaultTable() {
  const std::string entry = StoredText("     00000") + StoredText("000") +
                            StoredText("    Murvek Bitfabrik") + StoredText("01") +
                            StoredText("01") + StoredText("1990");
  std::string bytes;
  for (int place = 1; place <= 100; ++place) bytes += entry;
  return bytes;
}

// The six fields of a place as the file holds them; empty when the file has not that many.
inline std::vector<std::string> FieldsOfPlace(const std::string& file, int place) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : file) {
    if (c != '\x07') {
      field += static_cast<char>(static_cast<uint8_t>(c) - 7);
      continue;
    }
    fields.push_back(field);
    field.clear();
  }
  const size_t first = static_cast<size_t>(place - 1) * 6;
  if (fields.size() < first + 6) return {};
  return std::vector<std::string>(fields.begin() + static_cast<long>(first),
                                  fields.begin() + static_cast<long>(first + 6));
}

// The name at a place of a table as the file holds it.
inline std::string NameAt(const std::string& file, int place) {
  const std::vector<std::string> fields = FieldsOfPlace(file, place);
  return fields.empty() ? "(no place " + std::to_string(place) + ")" : fields[2];
}
