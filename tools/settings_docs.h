// README.md's settings table and the manual page's ENVIRONMENT section as the settings table
// (src/hosts/common/settings_table.h) says them: the lines each must hold, and the checks that
// name every place where one of them says something else.
#pragma once

#include <string>
#include <vector>

// The rows of README.md's table under "## Settings", one line per setting, in the table's order.
std::vector<std::string> ReadmeRows();

// The line that names each setting in the manual page's ENVIRONMENT section (after its ".TP").
std::vector<std::string> ManualTags();

// Each place where the document differs from the settings table, one line each, starting with the
// document's name (file names it); empty when the document agrees.
std::vector<std::string> CheckReadme(const std::string& readme, const std::string& file);
std::vector<std::string> CheckManual(const std::string& manual, const std::string& file);
