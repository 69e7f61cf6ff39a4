// The README's list of behaviours kept or changed on purpose and the DELIBERATE(name) tags in the
// code name the same behaviours: a tag without an entry, or an entry that no code carries, is a
// list that has drifted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::set<std::string> TagsInTheCode() {
  static const std::regex tag("DELIBERATE\\(([a-z0-9-]+)\\)");
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(DUVO_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string text = Slurp(entry.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
         it != std::sregex_iterator(); ++it)
      names.insert((*it)[1]);
  }
  return names;
}

// The names of the list: its items start with the name in backquotes and a colon.
std::set<std::string> EntriesInTheReadme() {
  const std::string readme = Slurp(fs::path(DUVO_SOURCE_DIR) / "README.md");
  const size_t begin = readme.find("## KEPT-ON-PURPOSE");
  const size_t end = readme.find("\n## ", begin + 1);
  EXPECT_NE(begin, std::string::npos) << "the README has no KEPT-ON-PURPOSE section";
  const std::string section = readme.substr(begin, end - begin);
  static const std::regex item("\n- `([a-z0-9-]+)`:");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(section.begin(), section.end(), item);
       it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(DeliberateBehaviours, TheReadmeListsExactlyTheTagsInTheCode) {
  const std::set<std::string> tags = TagsInTheCode();
  const std::set<std::string> entries = EntriesInTheReadme();
  EXPECT_FALSE(tags.empty());
  for (const std::string& name : tags)
    EXPECT_TRUE(entries.count(name)) << "DELIBERATE(" << name << ") is not in the README's list";
  for (const std::string& name : entries)
    EXPECT_TRUE(tags.count(name)) << "the README lists " << name
                                  << ", which no code is tagged with";
}

}  // namespace
