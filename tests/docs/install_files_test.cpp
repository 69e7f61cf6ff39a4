// The files that an install lays out beside the program: the desktop entry, the AppStream
// metainfo, the manual page and the changelog pass their validators where those are installed
// (CI installs them), and they say what the program does: every setting it reads is documented,
// the desktop entry's launcher sets one the program accepts, and the versions agree.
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
  int Status = -1;
  std::string Text;  // what the command writes to its standard output
};

Output Capture(const std::string& command) {
  Output out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.Text.append(buffer, n);
  const int raw = ::pclose(pipe);
  out.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

TEST(InstallFiles, TheDesktopEntryValidatesWithoutAWord) {
  const std::string validator = FindProgram("desktop-file-validate");
  if (validator.empty()) GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is missing";
  const Output out = Capture(validator + " " + Quoted(DesktopEntry) + " 2>&1");
  EXPECT_EQ(out.Status, 0) << out.Text;
  EXPECT_EQ(out.Text, "") << "warnings and hints count too";
}

TEST(InstallFiles, TheMetainfoValidatesWithoutWarnings) {
  const std::string validator = FindProgram("appstreamcli");
  if (validator.empty()) GTEST_SKIP() << "appstreamcli (appstream) is missing";
  const Output out =
      Capture(validator + " validate --no-net --no-color " + Quoted(Metainfo) + " 2>&1");
  EXPECT_EQ(out.Status, 0) << out.Text;
  // Infos and pedantic remarks are allowed; warnings and errors are not.
  EXPECT_EQ(out.Text.find("\nW: "), std::string::npos) << out.Text;
  EXPECT_EQ(out.Text.find("\nE: "), std::string::npos) << out.Text;
  EXPECT_NE(out.Text.rfind("W: ", 0), 0u) << out.Text;
  EXPECT_NE(out.Text.rfind("E: ", 0), 0u) << out.Text;
}

TEST(InstallFiles, TheManualPageFormatsWithoutWarnings) {
  const std::string groff = FindProgram("groff");
  const std::string man = FindProgram("man");
  if (groff.empty() && man.empty()) GTEST_SKIP() << "neither groff nor man is installed";
  if (!groff.empty()) {
    const Output out =
        Capture("LC_ALL=C.UTF-8 " + groff + " -man -ww -z " + Quoted(ManPage) + " 2>&1");
    EXPECT_EQ(out.Status, 0) << out.Text;
    EXPECT_EQ(out.Text, "") << "groff's warnings";
  }
  if (!man.empty()) {
    const Output out = Capture("LC_ALL=C.UTF-8 MANWIDTH=80 " + man + " -l --warnings " +
                               Quoted(ManPage) + " 2>&1 >/dev/null");
    EXPECT_EQ(out.Status, 0) << out.Text;
    EXPECT_EQ(out.Text, "") << "man's warnings";
  }
}

// The DUVO_* names that the settings reader looks up: the rows of its table.
std::set<std::string> SettingsRead() {
  std::set<std::string> names;
  for (const SettingRow& row : SettingsTable) names.insert(row.Name);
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
    if (line.starts_with("[Desktop Action ")) break;  // the actions' groups come after it
    const size_t equals = line.find('=');
    if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

// The settings that a shell script assigns at the start of a line (NAME=value).
std::map<std::string, std::string> SettingsAssigned(const std::string& script) {
  static const std::regex assignment("(^|\n)(DUVO_[A-Z_]+)=([^\\s;]*)");
  std::map<std::string, std::string> env;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), assignment);
       it != std::sregex_iterator(); ++it)
    env[(*it)[2]] = (*it)[3];
  return env;
}

// The menu starts our launcher by its name alone: Debian's rules want a command that the
// package holds (env is not), and the game takes no argument from the menu. The launcher is
// what sends a menu start's files to the user's data directory.
TEST(InstallFiles, TheDesktopEntryStartsTheLauncherInTheDataDirectory) {
  const std::map<std::string, std::string> keys = DesktopKeys();
  const std::string command = keys.at("Exec");
  EXPECT_EQ(command.find_first_of(" \t"), std::string::npos) << "no argument, no env: " << command;
  EXPECT_EQ(keys.at("TryExec"), command);
  const fs::path launcher = Data / command;
  ASSERT_TRUE(fs::is_regular_file(launcher)) << launcher;
  EXPECT_NE(fs::status(launcher).permissions() & fs::perms::owner_exec, fs::perms::none);
  const std::string script = Slurp(launcher);
  EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
  EXPECT_EQ(Capture("sh -n " + Quoted(launcher) + " 2>&1").Text, "") << "the shell's syntax";
  const std::map<std::string, std::string> env = SettingsAssigned(script);
  EXPECT_EQ(env.size(), 1u) << "the menu's start differs from a terminal's in the folder alone";
  const SettingsResult read = ReadSettings([&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(read.Error, "");
  EXPECT_TRUE(read.Values.UserDataDir);
}

// A native package's changelog, in Debian's form: dpkg-parsechangelog reads it without a word
// where it is installed (dpkg-dev, which `make package` installs), and its release is this one.
TEST(InstallFiles, TheChangelogParsesAndNamesThisRelease) {
  const fs::path changelog = Data / "changelog";
  std::istringstream lines(Slurp(changelog));
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "duvo (" DUVO_VERSION ") unstable; urgency=medium");
  const std::string parser = FindProgram("dpkg-parsechangelog");
  if (parser.empty()) GTEST_SKIP() << "dpkg-parsechangelog (dpkg-dev) is missing";
  const Output warnings = Capture(parser + " -l " + Quoted(changelog) + " 2>&1 >/dev/null");
  EXPECT_EQ(warnings.Status, 0) << warnings.Text;
  EXPECT_EQ(warnings.Text, "");
  EXPECT_EQ(Capture(parser + " -l " + Quoted(changelog) + " -S Version").Text, DUVO_VERSION "\n");
  EXPECT_EQ(Capture(parser + " -l " + Quoted(changelog) + " -S Source").Text, "duvo\n");
  // The release's day, as the metainfo gives it.
  const Output date =
      Capture("LC_ALL=C date -u -d \"$(" + parser + " -l " + Quoted(changelog) + " -S Date)\" +%F");
  EXPECT_EQ(date.Status, 0);
  EXPECT_NE(Slurp(Metainfo).find("date=\"" + date.Text.substr(0, 10) + "\""), std::string::npos)
      << date.Text;
}

TEST(InstallFiles, TheNamesAndVersionsAgree) {
  const std::map<std::string, std::string> keys = DesktopKeys();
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
