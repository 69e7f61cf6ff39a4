#include "shell/info_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The numbers that give the characters of text at positions 1, 2, ...
std::vector<int16_t> Encode(const std::string& text) {
  std::vector<int16_t> v;
  int p = 1;
  for (unsigned char c : text)
    v.push_back(static_cast<int16_t>(c * InfoDivisor - InfoMultiplier * p++));
  return v;
}

std::vector<int16_t> Table(std::initializer_list<std::vector<int16_t>> parts) {
  std::vector<int16_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(InfoLines, LinesEndAtTheirMarker) {
  const std::vector<int16_t> end = {InfoLineEnd};
  std::vector<int16_t> table = Table({Encode("Hallo"), end, Encode("\x84\x94\x81"), end});
  BuildInfoLinesFrom(table.data(), table.size());
  EXPECT_EQ(InfoLines[0], "Hallo");
  EXPECT_EQ(InfoLines[1], "\x84\x94\x81");
  EXPECT_EQ(InfoLines[2], "");  // the table ran out
}

TEST(InfoLines, LongLinesAreCutAndHundredNumbersEndALine) {
  const std::vector<int16_t> end = {InfoLineEnd};
  // 90 characters with a marker: the first 86 are kept.
  const std::string ninety(90, 'x');
  // 100 numbers and no marker: the line ends there and the next starts with number 101.
  const std::string hundred(100, 'y');
  std::vector<int16_t> table = Table({Encode(ninety), end, Encode(hundred), Encode("z"), end});
  BuildInfoLinesFrom(table.data(), table.size());
  EXPECT_EQ(InfoLines[0], std::string(86, 'x'));
  EXPECT_EQ(InfoLines[1], std::string(86, 'y'));
  // The number after the hundredth starts the next line, read at position 1.
  EXPECT_EQ(InfoLines[2], "z");
  EXPECT_EQ(InfoLines[3], "");
}

TEST(InfoLines, StoredTableGivesThirtyOneLinesThatFitTheirPlaces) {
  BuildInfoLines();
  for (int i = 0; i <= 3; ++i) {
    EXPECT_FALSE(InfoLines[i].empty()) << i;
    EXPECT_LE(InfoLines[i].size(), 80u) << "help line " << i << " would push the page down";
  }
  // The title lines make a diamond around column 40: widths 24, 30, 36, 36, 30, 24.
  const size_t widths[] = {24, 30, 36, 36, 30, 24};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(InfoLines[4 + i].size(), widths[i]) << 4 + i;
  EXPECT_NE(InfoLines[0].find("DUVO"), std::string::npos);
  // Farewell lines carry their own line breaks (line feed, then carriage return).
  for (int i = 10; i < 30; ++i) {
    ASSERT_GE(InfoLines[i].size(), 2u) << i;
    EXPECT_EQ(InfoLines[i].substr(InfoLines[i].size() - 2), "\n\r") << i;
  }
}

}  // namespace
