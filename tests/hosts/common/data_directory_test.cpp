// Where a start from the desktop menu keeps its files: the folder named by the XDG rules, made
// with its parents. Every case runs on a made-up environment or in the test's scratch folder,
// never in the real home.
#include "hosts/common/data_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "hosts/common/settings.h"
#include "support/fake_environment.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DataDirectory, FollowsTheXdgRulesForItsParent) {
  // An absolute XDG_DATA_HOME wins; an empty or relative one counts as unset and HOME with
  // .local/share takes over; if HOME is not absolute either, there is no path. Trailing slashes go
  // before duvo is joined on, so "/data//" gives "/data/duvo" and "/" gives "/duvo".
  const struct {
    const char* what;
    Environment env;
    const char* path;  // nullptr: no folder can be named
  } cases[] = {
      {"XDG_DATA_HOME set", {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/anna"}}, "/data/duvo"},
      {"XDG_DATA_HOME without HOME", {{"XDG_DATA_HOME", "/data"}}, "/data/duvo"},
      {"trailing slashes", {{"XDG_DATA_HOME", "/data//"}, {"HOME", "/home/anna"}}, "/data/duvo"},
      {"XDG_DATA_HOME the root", {{"XDG_DATA_HOME", "/"}}, "/duvo"},
      {"XDG_DATA_HOME unset", {{"HOME", "/home/anna"}}, "/home/anna/.local/share/duvo"},
      {"XDG_DATA_HOME empty",
       {{"XDG_DATA_HOME", ""}, {"HOME", "/home/anna/"}},
       "/home/anna/.local/share/duvo"},
      {"XDG_DATA_HOME relative, ignored",
       {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/anna"}},
       "/home/anna/.local/share/duvo"},
      {"XDG_DATA_HOME dot-relative, ignored",
       {{"XDG_DATA_HOME", "./data"}, {"HOME", "/home/anna"}},
       "/home/anna/.local/share/duvo"},
      {"HOME the root", {{"HOME", "/"}}, "/.local/share/duvo"},
      {"neither", {}, nullptr},
      {"HOME empty", {{"HOME", ""}}, nullptr},
      {"both relative", {{"XDG_DATA_HOME", "data"}, {"HOME", "anna"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DataDirectory dir = ResolveDataDirectory(LookupIn(c.env));
    // Each outcome fills one of Path and Error and leaves the other empty.
    if (c.path != nullptr) {
      EXPECT_EQ(dir.Path, c.path);
      EXPECT_EQ(dir.Error, "");
    } else {
      EXPECT_EQ(dir.Path, "");
      EXPECT_EQ(dir.Error, "DUVO_DIR=xdg needs XDG_DATA_HOME or HOME to be an absolute path");
    }
  }
}

fs::perms Mode(const fs::path& path) {
  // The mask keeps the set-id and sticky bits beside the rwx bits, so comparing for equality also
  // catches one of those.
  return fs::status(path).permissions() & fs::perms::mask;
}

TEST(DataDirectory, IsMadeWithEveryMissingParentForItsOwnerAlone) {
  const fs::path data = ScratchDir() / "a" / "b";
  const Environment env = {{"XDG_DATA_HOME", data.string()}};
  const DataDirectory dir = MakeDataDirectory(LookupIn(env));
  ASSERT_EQ(dir.Error, "");
  EXPECT_EQ(dir.Path, (data / "duvo").string());
  EXPECT_TRUE(fs::is_directory(data / "duvo"));
  // All three levels were missing, and each must end up as 0700; a directory made with mode 0777
  // under the common umask 022 would be 0755.
  for (const fs::path& made : {ScratchDir() / "a", data, data / "duvo"})
    EXPECT_EQ(Mode(made), fs::perms::owner_all) << made;
}

TEST(DataDirectory, AFolderThatIsThereIsTakenAsItIs) {
  const fs::path data = ScratchDir() / "data";
  fs::create_directories(data / "duvo");
  // Set explicitly because the mode from create_directories depends on the umask. 0755 differs
  // from the 0700 of a newly made folder, so tightening it would show.
  fs::permissions(data / "duvo", fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before MakeDataDirectory runs.
  std::ofstream(data / "duvo" / "dhigh.duv") << "table";
  const Environment env = {{"XDG_DATA_HOME", data.string()}};
  const DataDirectory dir = MakeDataDirectory(LookupIn(env));
  EXPECT_EQ(dir.Error, "");
  EXPECT_EQ(Mode(data / "duvo"), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  std::ifstream file(data / "duvo" / "dhigh.duv");
  std::string text;
  file >> text;
  EXPECT_EQ(text, "table");
}

TEST(DataDirectory, AFileInTheWayIsNamedInOneLine) {
  const struct {
    const char* what;
    const char* inTheWay;  // below the scratch folder, made as a file
    const char* data;      // XDG_DATA_HOME below the scratch folder
  } cases[] = {
      {"a parent", "data", "data/share"},
      {"XDG_DATA_HOME itself", "data", "data"},
      {"the folder itself", "data/duvo", "data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new base for each case, since data is a file in the first two and a directory in the
    // third.
    const fs::path base = NewScratchDir("case");
    fs::create_directories((base / c.inTheWay).parent_path());
    std::ofstream(base / c.inTheWay) << "x";
    const Environment env = {{"XDG_DATA_HOME", (base / c.data).string()}};
    const DataDirectory dir = MakeDataDirectory(LookupIn(env));
    // rfind from position 0 can match only at the start, so this is a prefix check. The path must
    // be that of the blocking file, not of the folder wanted: for data/share it is data. What
    // follows the path is left open.
    EXPECT_EQ(dir.Error.rfind("cannot make the directory " + (base / c.inTheWay).string(), 0), 0u)
        << dir.Error;
    EXPECT_EQ(dir.Error.find('\n'), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(base / c.inTheWay)) << "the file was left as it was";
  }
}

TEST(DataDirectorySetting, DuvoDirChoosesTheFolder) {
  // Values are matched exactly: XDG in capitals and a path are refused, and so is an empty value,
  // although an unset one is accepted and acts like cwd. For refused rows userDataDir is not
  // looked at.
  const struct {
    const char* value;  // nullptr: unset
    bool userDataDir;
    bool accepted;
  } cases[] = {
      {nullptr, false, true}, {"cwd", false, true}, {"xdg", true, true},
      {"XDG", false, false},  {"", false, false},   {"/tmp", false, false},
  };
  for (const auto& c : cases) {
    Environment env;
    if (c.value != nullptr) env["DUVO_DIR"] = c.value;
    const SettingsResult r = ReadSettings(LookupIn(env));
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.accepted) {
      EXPECT_EQ(r.Error, "");
      EXPECT_EQ(r.Values.UserDataDir, c.userDataDir);
    } else {
      // value cannot be null here, because the one unset row is an accepted one.
      EXPECT_EQ(r.Error, std::string("bad setting DUVO_DIR=\"") + c.value +
                             "\": accepted cwd (the current directory) or xdg (the user's data "
                             "directory)");
    }
  }
}

}  // namespace
