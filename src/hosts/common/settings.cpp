#include "hosts/common/settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/settings_table.h"
#include "pc/video/cp437.h"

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

// The longest line a settings file may hold: room for the longest path a value may name.
constexpr std::size_t LongestFileLine = 4096;

const SettingRow* RowNamed(std::string_view name) {
  for (const SettingRow& row : SettingsTable)
    if (name == row.Name) return &row;
  return nullptr;
}

// Printable UTF-8 only: the line is echoed into the terminal when it is bad, and a value with a
// carriage return or a tab in it is a slip of the editor, not a setting.
bool PrintableLine(std::string_view line) {
  const std::string text(line);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> c = NextUtf8(text, pos);
    if (!c || *c < 0x20 || (*c >= 0x7F && *c < 0xA0)) return false;
  }
  return true;
}

// What the error line says of a bad value, the same words whichever source gave it.
std::string BadValue(const SettingRow& row, std::string_view value, const std::string& accepted) {
  return std::string("bad setting ") + row.Name + "=\"" + std::string(value) + "\": accepted " +
         accepted;
}

// A line of the file that names a setting.
struct FileLine {
  const SettingRow* Row;
  std::string_view Value;
};

// One line of the file checked: empty when it is blank, a comment or a good setting (then in
// taken), otherwise what is wrong with it.
std::string CheckFileLine(std::string_view line, std::vector<FileLine>& taken) {
  if (line.empty() || line.front() == '#') return {};
  if (line.size() > LongestFileLine)
    return "a line longer than " + std::to_string(LongestFileLine) + " bytes";
  if (!PrintableLine(line))
    return "a control character (a carriage return, a tab) or a byte that is not UTF-8";
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return "not a setting: \"" + std::string(line) +
           "\"; a line is NAME=value, blank or a # comment";
  const std::string_view name = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  const SettingRow* row = RowNamed(name);
  if (row == nullptr) {
    std::string error = "unknown setting \"" + std::string(name) + "\"";
    if (name.find(' ') != std::string_view::npos) error += " (no spaces around the =)";
    return error;
  }
  if (row->EnvironmentOnly)
    return std::string(row->Name) + " is for one run: give it in the environment, not in the file";
  SettingValue parsed;
  if (!Parse(*row, value, parsed)) return BadValue(*row, value, Accepted(*row));
  taken.push_back({row, value});
  return {};
}

// Every line of the file; the first bad one as "PATH:LINE: what is wrong".
std::string CheckFile(const SettingsFile& file, std::vector<FileLine>& taken) {
  const std::string_view text = file.Text;
  int number = 1;
  for (std::size_t start = 0; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string error = CheckFileLine(text.substr(start, end - start), taken);
    if (!error.empty()) return file.Path + ":" + std::to_string(number) + ": " + error;
    start = end + 1;
  }
  return {};
}

// The value a setting has: the environment's, else the file's last line of it, else none.
std::optional<std::string_view> ValueOf(const SettingRow& row, const char* fromEnvironment,
                                        const std::vector<FileLine>& fromFile) {
  if (fromEnvironment != nullptr) return std::string_view(fromEnvironment);
  for (auto line = fromFile.rbegin(); line != fromFile.rend(); ++line)
    if (line->Row == &row) return line->Value;
  return std::nullopt;
}

}  // namespace

SettingsResult ReadSettings(const std::function<const char*(const char*)>& lookup,
                            const SettingsFile* file) {
  SettingsResult result;
  std::vector<FileLine> fromFile;
  if (file != nullptr) result.Error = CheckFile(*file, fromFile);
  // The first bad setting is the one reported.
  auto refuse = [&result](const SettingRow& row, std::string_view value,
                          const std::string& accepted) {
    if (result.Error.empty()) result.Error = BadValue(row, value, accepted);
  };
  for (const SettingRow& row : SettingsTable) {
    const std::optional<std::string_view> text = ValueOf(row, lookup(row.Name), fromFile);
    if (!text) continue;
    SettingValue value;
    if (!Parse(row, *text, value)) {
      refuse(row, *text, Accepted(row));
      continue;
    }
    row.store(result.Values, value);
    const char* other = row.NotWith != nullptr ? lookup(row.NotWith) : nullptr;
    if (other != nullptr && *other != '\0')
      refuse(row, *text, std::string("only without ") + row.NotWith);
  }
  return result;
}
