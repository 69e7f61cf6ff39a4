#include "settings_docs.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <utility>

#include "hosts/common/settings_table.h"

namespace {

// A word as README.md sets it: numbers plain, words of the setting as code.
std::string Literal(const char* word) {
  const std::string_view w(word);
  const bool number = std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
  return number ? std::string(w) : "`" + std::string(w) + "`";
}

std::string Range(const SettingRow& row) {
  return std::to_string(row.Low) + " to " + std::to_string(row.High);
}

// The words of a choice joined by sep, each made by form.
template <typename Form>
std::string Words(const SettingRow& row, const char* sep, Form form) {
  std::string list;
  for (const SettingWord& w : row.Words) {
    if (w.Word == nullptr) break;
    if (!list.empty()) list += sep;
    list += form(w.Word);
  }
  return list;
}

std::string ReadmeValues(const SettingRow& row) {
  switch (row.Kind) {
    case SettingKind::Choice:
    case SettingKind::Flag:
      return Words(row, ", ", Literal);
    case SettingKind::Number:
      return Range(row);
    case SettingKind::Time:
      return "`" + std::string(row.Placeholder) + "` from " + Range(row);
    case SettingKind::Path:
      return row.What;
  }
  return {};
}

std::string ReadmeRow(const SettingRow& row) {
  const std::string byDefault =
      row.DefaultValue != nullptr ? Literal(row.DefaultValue) : row.DefaultProse;
  return "| `" + std::string(row.Name) + "` | " + ReadmeValues(row) + " | " + byDefault + " | " +
         row.Meaning + " |";
}

// roff's minus sign, which man pages want for every hyphen of a value.
std::string RoffMinus(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

std::string ManualTag(const SettingRow& row) {
  const std::string head = ".BR " + std::string(row.Name) + " = ";
  switch (row.Kind) {
    case SettingKind::Choice:
    case SettingKind::Flag:
      return head + Words(row, " | ", [](const char* w) { return w; });
    case SettingKind::Number:
      return head + "\\fIN\\fP";
    case SettingKind::Time:
    case SettingKind::Path:
      return head + "\\fI" + RoffMinus(row.Placeholder) + "\\fP";
  }
  return {};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// What a document says of each setting, in its order: the line that names it and the text after.
struct Entry {
  std::string Name;
  std::string Line;
  std::string Body;
};

// The table's rows under "## Settings", each named by the code in its first cell.
std::vector<Entry> ReadmeEntries(const std::vector<std::string>& lines) {
  std::vector<Entry> entries;
  auto at = std::find(lines.begin(), lines.end(), "## Settings");
  if (at == lines.end()) return entries;
  for (++at; at != lines.end() && !StartsWith(*at, "## "); ++at) {
    if (!StartsWith(*at, "| `")) continue;
    const std::size_t end = at->find('`', 3);
    entries.push_back({at->substr(3, end == std::string::npos ? 0 : end - 3), *at, ""});
  }
  return entries;
}

// Each ".TP" of the ENVIRONMENT section whose tag names a setting, with the paragraph after it.
std::vector<Entry> ManualEntries(const std::vector<std::string>& lines) {
  std::vector<Entry> entries;
  auto at = std::find(lines.begin(), lines.end(), ".SH ENVIRONMENT");
  if (at == lines.end()) return entries;
  bool inEntry = false;
  for (++at; at != lines.end() && !StartsWith(*at, ".SH "); ++at) {
    if (*at == ".TP" && at + 1 != lines.end() && StartsWith(at[1], ".BR DUVO_")) {
      ++at;
      const std::size_t end = at->find(' ', 4);
      entries.push_back({at->substr(4, end == std::string::npos ? 0 : end - 4), *at, ""});
      inEntry = true;
    } else if (*at == ".TP" || *at == ".PP" || StartsWith(*at, ".SS ")) {
      inEntry = false;
    } else if (inEntry) {
      entries.back().Body += *at + "\n";
    }
  }
  return entries;
}

// The roff a paragraph may set a value with, and the plain text it stands for.
constexpr std::pair<std::string_view, std::string_view> RoffEscapes[] = {
    {"\\fI", ""}, {"\\fB", ""},   {"\\fP", ""}, {"\\fR", ""},
    {"\\-", "-"}, {"\\(mu", "x"}, {"\"", ""},
};

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// Text out of roff: the request names, font changes and quotes gone, the escapes as characters,
// the lines joined, so that a phrase can be looked for however the page breaks and sets it.
std::string Plain(const std::string& roff) {
  std::string out;
  for (std::string line : Lines(roff)) {
    if (StartsWith(line, "."))
      line = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    for (const auto& [from, to] : RoffEscapes) ReplaceAll(line, from, to);
    out += line + " ";
  }
  return out;
}

}  // namespace

std::vector<std::string> ReadmeRows() {
  std::vector<std::string> rows;
  for (const SettingRow& row : SettingsTable) rows.push_back(ReadmeRow(row));
  return rows;
}

std::vector<std::string> ManualTags() {
  std::vector<std::string> tags;
  for (const SettingRow& row : SettingsTable) tags.push_back(ManualTag(row));
  return tags;
}

namespace {

const Entry* Find(const std::vector<Entry>& entries, const std::string& name) {
  for (const Entry& e : entries)
    if (e.Name == name) return &e;
  return nullptr;
}

bool InTable(const std::string& name) {
  return std::any_of(SettingsTable.begin(), SettingsTable.end(),
                     [&name](const SettingRow& row) { return name == row.Name; });
}

// Each setting named once by the line the table makes of it, no other setting, the table's order.
std::vector<std::string> CompareLines(const std::vector<Entry>& found,
                                      const std::vector<std::string>& expected,
                                      const std::string& where) {
  std::vector<std::string> problems;
  std::string tableOrder, foundOrder;
  for (std::size_t i = 0; i < SettingsTable.size(); ++i) {
    const std::string name = SettingsTable[i].Name;
    const Entry* e = Find(found, name);
    if (e == nullptr) {
      problems.push_back(where + " has no " + name +
                         "; the settings table makes it: " + expected[i]);
      continue;
    }
    tableOrder += " " + name;
    if (e->Line != expected[i])
      problems.push_back(where + " says of " + name + ": " + e->Line +
                         "; the settings table makes it: " + expected[i]);
  }
  for (const Entry& e : found) {
    if (!InTable(e.Name))
      problems.push_back(where + " names " + e.Name + ", which the settings table does not hold");
    else
      foundOrder += " " + e.Name;
  }
  if (foundOrder != tableOrder)
    problems.push_back(where + " lists the settings as" + foundOrder +
                       "; the settings table has them as" + tableOrder);
  return problems;
}

// What the paragraph of a setting in the manual page must say besides its tag: the range, the
// default value and the setting it refuses to go with.
std::vector<std::string> ManualBodyProblems(const SettingRow& row, const std::string& body) {
  std::vector<std::string> wanted;
  if (row.Kind == SettingKind::Number) wanted.push_back(Range(row));
  if (row.Kind == SettingKind::Time) wanted.push_back("from " + Range(row));
  if (row.NotWith != nullptr) wanted.push_back(std::string("together with ") + row.NotWith);
  std::vector<std::string> problems;
  for (const std::string& phrase : wanted)
    if (body.find(phrase) == std::string::npos) problems.push_back("\"" + phrase + "\"");
  if (row.DefaultValue != nullptr) {
    const std::string v = row.DefaultValue;
    if (body.find(v + " (the default)") == std::string::npos &&
        body.find("Default " + v) == std::string::npos)
      problems.push_back("its default, as \"" + v + " (the default)\" or \"Default " + v + "\"");
  }
  return problems;
}

}  // namespace

std::vector<std::string> CheckReadme(const std::string& readme, const std::string& file) {
  return CompareLines(ReadmeEntries(Lines(readme)), ReadmeRows(),
                      file + ": the table under \"## Settings\"");
}

std::vector<std::string> CheckManual(const std::string& manual, const std::string& file) {
  const std::vector<Entry> entries = ManualEntries(Lines(manual));
  std::vector<std::string> problems =
      CompareLines(entries, ManualTags(), file + ": the ENVIRONMENT section");
  for (const SettingRow& row : SettingsTable) {
    const Entry* e = Find(entries, row.Name);
    if (e == nullptr) continue;
    for (const std::string& missing : ManualBodyProblems(row, Plain(e->Body)))
      problems.push_back(file + ": the ENVIRONMENT section's " + row.Name + " does not say " +
                         missing);
  }
  return problems;
}
