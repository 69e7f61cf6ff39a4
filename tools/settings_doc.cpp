// Prints what README.md and the manual page say of the settings, as the settings table makes it,
// or checks the two documents against it (tools/check-generated runs the check).
//
//   settings_doc --readme        the rows of README.md's table under "## Settings"
//   settings_doc --man           the tag line of each setting in data/duvo.6's ENVIRONMENT section
//   settings_doc --check ROOT    ROOT/README.md and ROOT/data/duvo.6: one line for each place that
//                                says something else, status 1
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings_docs.h"

namespace {

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

int Check(const std::string& root) {
  const struct {
    const char* file;
    std::vector<std::string> (*check)(const std::string&, const std::string&);
  } documents[] = {{"README.md", CheckReadme}, {"data/duvo.6", CheckManual}};
  int status = 0;
  for (const auto& d : documents) {
    std::string text;
    std::vector<std::string> problems;
    if (!ReadWhole(root + "/" + d.file, text))
      problems.push_back(std::string(d.file) + ": cannot be read");
    else
      problems = d.check(text, d.file);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (argc == 2 && (what == "--readme" || what == "--man")) {
    for (const std::string& line : what == "--readme" ? ReadmeRows() : ManualTags())
      std::printf("%s\n", line.c_str());
    return 0;
  }
  if (argc == 3 && what == "--check") return Check(argv[2]);
  std::fprintf(stderr, "usage: settings_doc --readme | --man | --check ROOT\n");
  return 2;
}
