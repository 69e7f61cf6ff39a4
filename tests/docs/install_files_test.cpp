// The files that an install lays out beside the program: the desktop entry, the AppStream
// metainfo and the manual page pass their validators where those are installed (CI installs
// them), and they say what the program does: every setting it reads is documented, the desktop
// entry's start is one the program accepts, and the versions agree.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "hosts/common/settings.h"
#include "hosts/common/settings_table.h"

namespace {

namespace fs = std::filesystem;

const fs::path Data = fs::path(DUVO_SOURCE_DIR) / "data";
const fs::path DesktopEntry = Data / "duvo.desktop";
const fs::path Metainfo = Data / "io.github.duvo.Duvo.metainfo.xml";
const fs::path ManPage = Data / "duvo.6";

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The program's path on PATH, or in the usual folders when PATH leaves them out; empty when it
// is not installed.
std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/bin:/bin:/usr/local/bin";
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

struct Output {
  int status = -1;
  std::string text;  // what the command writes to its standard output
};

Output Capture(const std::string& command) {
  Output out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
  const int raw = ::pclose(pipe);
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

TEST(InstallFiles, TheDesktopEntryValidatesWithoutAWord) {
  const std::string validator = FindProgram("desktop-file-validate");
  if (validator.empty()) GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is missing";
  const Output out = Capture(validator + " " + Quoted(DesktopEntry) + " 2>&1");
  EXPECT_EQ(out.status, 0) << out.text;
  EXPECT_EQ(out.text, "") << "warnings and hints count too";
}

TEST(InstallFiles, TheMetainfoValidatesWithoutWarnings) {
  const std::string validator = FindProgram("appstreamcli");
  if (validator.empty()) GTEST_SKIP() << "appstreamcli (appstream) is missing";
  const Output out =
      Capture(validator + " validate --no-net --no-color " + Quoted(Metainfo) + " 2>&1");
  EXPECT_EQ(out.status, 0) << out.text;
  // Infos and pedantic remarks are allowed; warnings and errors are not.
  EXPECT_EQ(out.text.find("\nW: "), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("\nE: "), std::string::npos) << out.text;
  EXPECT_NE(out.text.rfind("W: ", 0), 0u) << out.text;
  EXPECT_NE(out.text.rfind("E: ", 0), 0u) << out.text;
}

TEST(InstallFiles, TheManualPageFormatsWithoutWarnings) {
  const std::string groff = FindProgram("groff");
  const std::string man = FindProgram("man");
  if (groff.empty() && man.empty()) GTEST_SKIP() << "neither groff nor man is installed";
  if (!groff.empty()) {
    const Output out =
        Capture("LC_ALL=C.UTF-8 " + groff + " -man -ww -z " + Quoted(ManPage) + " 2>&1");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(out.text, "") << "groff's warnings";
  }
  if (!man.empty()) {
    const Output out = Capture("LC_ALL=C.UTF-8 MANWIDTH=80 " + man + " -l --warnings " +
                               Quoted(ManPage) + " 2>&1 >/dev/null");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(out.text, "") << "man's warnings";
  }
}

// The DUVO_* names that the settings reader looks up: the rows of its table.
std::set<std::string> SettingsRead() {
  std::set<std::string> names;
  for (const SettingRow& row : SettingsTable) names.insert(row.name);
  return names;
}

TEST(InstallFiles, EverySettingIsDocumentedInTheManualPageAndTheReadme) {
  const std::set<std::string> settings = SettingsRead();
  EXPECT_GE(settings.size(), 13u) << "the reader's form has changed; the test no longer sees it";
  const std::string page = Slurp(ManPage);
  const std::string readme = Slurp(fs::path(DUVO_SOURCE_DIR) / "README.md");
  for (const std::string& setting : settings) {
    // An entry of ENVIRONMENT: a tagged paragraph that starts with the name and "=".
    EXPECT_NE(page.find(".TP\n.BR " + setting + " = "), std::string::npos)
        << setting << " has no entry in data/duvo.6";
    EXPECT_NE(readme.find("`" + setting), std::string::npos) << setting << " is not in the README";
  }
}

// The key=value pairs of the desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopKeys() {
  std::istringstream lines(Slurp(DesktopEntry));
  std::map<std::string, std::string> keys;
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

TEST(InstallFiles, TheDesktopEntryStartsTheGameInTheDataDirectory) {
  std::istringstream words(DesktopKeys()["Exec"]);
  std::string word;
  ASSERT_TRUE(words >> word);
  ASSERT_EQ(word, "env");
  std::map<std::string, std::string> env;
  while (words >> word && word.find('=') != std::string::npos)
    env[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
  EXPECT_EQ(word, "duvo") << "the installed program, found on PATH";
  EXPECT_FALSE(words >> word) << "the game takes no argument from the menu";
  const SettingsResult read = ReadSettings([&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(read.error, "");
  EXPECT_TRUE(read.settings.userDataDir);
}

TEST(InstallFiles, TheNamesAndVersionsAgree) {
  const std::map<std::string, std::string> keys = DesktopKeys();
  EXPECT_EQ(keys.at("TryExec"), "duvo");
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_TRUE(fs::exists(Data / "icons/hicolor" / dir / "apps" / (keys.at("Icon") + ".png")))
        << dir;
  }
  const std::string metainfo = Slurp(Metainfo);
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">duvo.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(metainfo.find("<id>" + Metainfo.stem().stem().string() + "</id>"), std::string::npos)
      << "the file is named after the component";
  EXPECT_NE(metainfo.find("<release version=\"" DUVO_VERSION "\""), std::string::npos);
  EXPECT_EQ(Slurp(ManPage).rfind(".TH DUVO 6 ", 0), 0u);
  EXPECT_NE(Slurp(ManPage).find("\"DUVO " DUVO_VERSION "\""), std::string::npos);
}

}  // namespace
