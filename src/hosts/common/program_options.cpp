/*
 * Recognises the options answered before the game starts and builds their texts. HelpText sets the
 * names from SettingsTable between a fixed head and tail, so a new row there shows up in the help
 * without a change here.
 */
#include "hosts/common/program_options.h"

#include <string_view>

#include "hosts/common/settings_table.h"

namespace {

constexpr const char* HelpHead =
    "Usage: duvo [/h]\n"
    "       duvo --help | --version\n"
    "A falling-block puzzle game for two players at one keyboard, re-created from\n"
    "MS-DOS; its texts are German.\n"
    "\n"
    "  /h         show the game's four pages of rules and keys first\n"
    "  --help     show this help and end\n"
    "  --version  show the version, the licence and the source, and end\n"
    "\n"
    "Settings are environment variables and, for the window, NAME=value lines in\n"
    "$XDG_CONFIG_HOME/duvo/duvo.conf (~/.config/duvo/duvo.conf), which the\n"
    "environment overrides:\n";
constexpr const char* HelpTail = "See man 6 duvo, and README.md in the game's documentation.\n";
// The settings' names run on in lines of at most this many characters.
constexpr std::size_t HelpWidth = 78;

}  // namespace

ProgramOption ProgramOptionOf(const std::vector<std::string>& arguments) {
  // A second argument, even a repeated --help, makes the result None.
  if (arguments.size() != 1) return ProgramOption::None;
  if (arguments[0] == "--help") return ProgramOption::Help;
  if (arguments[0] == "--version") return ProgramOption::Version;
  return ProgramOption::None;
}

std::string HelpText() {
  std::string text = HelpHead;
  std::size_t column = 0;
  for (const SettingRow& row : SettingsTable) {
    const std::size_t length = std::string_view(row.Name).size();
    // The 1 is the space before the name: at column 70 a name of 7 ends at 78 and fits, one of 8
    // wraps. A line's first name never wraps, however long, which avoids an empty line.
    if (column > 0 && column + 1 + length > HelpWidth) {
      text += '\n';
      column = 0;
    }
    text += column == 0 ? "  " : " ";
    text += row.Name;
    column += (column == 0 ? 2 : 1) + length;
  }
  // The loop leaves its last line open; this ends it.
  return text + "\n" + HelpTail;
}

std::string VersionText(const std::string& buildName, const std::string& commit) {
  return buildName + "\nLicence: GNU GPL version 2, with NO WARRANTY; source: commit " + commit +
         "\n";
}
