#include "hosts/common/settings.h"

#include <string>
#include <string_view>

#include "hosts/common/settings_table.h"

namespace {

constexpr int DaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool ParseInt(std::string_view text, long long low, long long high, long long& value) {
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  value = v;
  return true;
}

// YYYY-MM-DDTHH:MM:SS, the year from firstYear to lastYear.
bool ParseStartTime(std::string_view s, long long firstYear, long long lastYear, SettingValue& t) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
    return false;
  long long y, mo, d, h, mi, se;
  if (!ParseInt(s.substr(0, 4), firstYear, lastYear, y) || !ParseInt(s.substr(5, 2), 1, 12, mo) ||
      !ParseInt(s.substr(8, 2), 1, 31, d) || !ParseInt(s.substr(11, 2), 0, 23, h) ||
      !ParseInt(s.substr(14, 2), 0, 59, mi) || !ParseInt(s.substr(17, 2), 0, 59, se))
    return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > DaysInMonth[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  t.Day = {static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d)};
  t.Time = {static_cast<int>(h), static_cast<int>(mi), static_cast<int>(se), 0};
  return true;
}

bool ParseChoice(const SettingRow& row, std::string_view text, SettingValue& value) {
  for (std::size_t i = 0; i < row.Words.size() && row.Words[i].Word != nullptr; ++i) {
    if (text == row.Words[i].Word) {
      value.Number = static_cast<long long>(i);
      return true;
    }
  }
  return false;
}

bool Parse(const SettingRow& row, std::string_view text, SettingValue& value) {
  value.Text = text;
  switch (row.Kind) {
    case SettingKind::Choice:
      return ParseChoice(row, text, value);
    case SettingKind::Flag:
      return ParseInt(text, 0, 1, value.Number);
    case SettingKind::Number:
      return ParseInt(text, row.Low, row.High, value.Number);
    case SettingKind::Time:
      return ParseStartTime(text, row.Low, row.High, value);
    case SettingKind::Path:
      return !text.empty();
  }
  return false;
}

// "sdl or headless", "1 (a VGA) or 0 (an EGA)".
std::string WordList(const SettingRow& row) {
  std::string list;
  for (std::size_t i = 0; i < row.Words.size() && row.Words[i].Word != nullptr; ++i) {
    const bool last = i + 1 == row.Words.size() || row.Words[i + 1].Word == nullptr;
    if (i > 0) list += last ? " or " : ", ";
    list += row.Words[i].Word;
    if (row.Words[i].Gloss != nullptr) list += std::string(" (") + row.Words[i].Gloss + ")";
  }
  return list;
}

// What the error line says is accepted.
std::string Accepted(const SettingRow& row) {
  const std::string range = "from " + std::to_string(row.Low) + " to " + std::to_string(row.High);
  switch (row.Kind) {
    case SettingKind::Choice:
    case SettingKind::Flag:
      return WordList(row);
    case SettingKind::Number:
      return "a whole number " + range;
    case SettingKind::Time:
      return std::string(row.What) + " " + row.Placeholder + " " + range;
    case SettingKind::Path:
      return std::string("the path of ") + row.What;
  }
  return {};
}

}  // namespace

SettingsResult ReadSettings(const std::function<const char*(const char*)>& lookup) {
  SettingsResult result;
  // The first bad setting is the one reported.
  auto refuse = [&result](const SettingRow& row, const char* value, const std::string& accepted) {
    if (result.Error.empty())
      result.Error =
          std::string("bad setting ") + row.Name + "=\"" + value + "\": accepted " + accepted;
  };
  for (const SettingRow& row : SettingsTable) {
    const char* text = lookup(row.Name);
    if (text == nullptr) continue;
    SettingValue value;
    if (!Parse(row, text, value)) {
      refuse(row, text, Accepted(row));
      continue;
    }
    row.store(result.Values, value);
    const char* other = row.NotWith != nullptr ? lookup(row.NotWith) : nullptr;
    if (other != nullptr && *other != '\0')
      refuse(row, text, std::string("only without ") + row.NotWith);
  }
  return result;
}
