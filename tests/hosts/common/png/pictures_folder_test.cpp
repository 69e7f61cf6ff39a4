// Where a screenshot goes: the current folder from a terminal, the pictures folder from the
// desktop's menu, found as xdg-user-dir finds it. Every case runs on a made-up environment and a
// user-dirs.dirs in the test's scratch folder, never in the real home.
#include "hosts/common/png/pictures_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/fake_environment.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The lines xdg-user-dirs-update writes, in English and in German.
const char* const EnglishDirs =
    "# This file is written by xdg-user-dirs-update\n"
    "# If you want to change or add directories, just edit the line you're\n"
    "# interested in. All local changes will be retained on the next run.\n"
    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
    "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
    "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

TEST(PicturesDirIn, ReadsTheLineAsTheShellWould) {
  const struct {
    const char* text;
    const char* dir;  // "" for none
  } cases[] = {
      {EnglishDirs, "/home/anna/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/anna/Bilder"},
      {"XDG_PICTURES_DIR=\"${HOME}/Bilder\"", "/home/anna/Bilder"},  // no line feed at the end
      {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=$HOME/Fotos\n", "/home/anna/Fotos"},
      {"  XDG_PICTURES_DIR=\"$HOME/Fotos\"  # mine\n", "/home/anna/Fotos"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", "/home/anna/My \"Shots\""},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/anna"},  // the home itself: the folder is off
      // The last assignment holds.
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/anna/B"},
      // None that can be taken.
      {"# XDG_PICTURES_DIR=\"$HOME/Old\"\n", ""},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},  // relative
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
      {"XDG_PICTURES_DIRS=\"$HOME/x\"\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", ""},
      {"XDG_PICTURES_DIR=\"\n", ""},
      {"", ""},
      {"\x01\xff\n=\"\"\nXDG_PICTURES_DIR", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PicturesDirIn(c.text, "/home/anna"), c.dir) << c.text;
  EXPECT_EQ(PicturesDirIn("XDG_PICTURES_DIR=\"$HOME/x\"\n", ""), "") << "no home to put in";
}

class PicturesFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    home_ = ScratchDir() / "home";
    fs::create_directories(home_ / ".config");
    env_ = {{"HOME", home_.string()}};
  }

  void WriteDirs(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  fs::path home_;
  Environment env_;
};

TEST_F(PicturesFolderTest, TheFileInTheConfigHomeNamesIt) {
  WriteDirs(home_ / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), (home_ / "Bilder").string());
  // XDG_CONFIG_HOME moves the file; the one in ~/.config is then not read.
  const fs::path config = ScratchDir() / "config";
  WriteDirs(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  env_["XDG_CONFIG_HOME"] = config.string();
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), (home_ / "Fotos").string());
  // The file holds against the environment, which it overwrites when xdg-user-dir sources it.
  env_["XDG_PICTURES_DIR"] = "/elsewhere";
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), (home_ / "Fotos").string());
  // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
  env_["XDG_CONFIG_HOME"] = "config";
  env_.erase("XDG_PICTURES_DIR");
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), (home_ / "Bilder").string());
}

TEST_F(PicturesFolderTest, WithoutTheFileTheEnvironmentThenPicturesInTheHome) {
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), (home_ / "Pictures").string());
  WriteDirs(home_ / ".config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), (home_ / "Pictures").string());
  env_["XDG_PICTURES_DIR"] = "/srv/shots/";
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), "/srv/shots");
  env_["XDG_PICTURES_DIR"] = "relative";
  EXPECT_EQ(PicturesFolder(LookupIn(env_)), (home_ / "Pictures").string());
  EXPECT_EQ(PicturesFolder(LookupIn({{"HOME", "relative"}})), "");
  EXPECT_EQ(PicturesFolder(LookupIn({})), "");
}

// The same answer as the desktop's own tool, wherever it is installed and the file names a folder.
TEST_F(PicturesFolderTest, AgreesWithXdgUserDir) {
  if (access("/usr/bin/xdg-user-dir", X_OK) != 0) GTEST_SKIP() << "no xdg-user-dir";
  for (const char* text : {EnglishDirs, "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n",
                           "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=/srv/b\n"}) {
    WriteDirs(home_ / ".config/user-dirs.dirs", text);
    const std::string command =
        "env -i HOME='" + home_.string() + "' /usr/bin/xdg-user-dir PICTURES";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[4096] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read) << text;
    std::string answer = line;
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    EXPECT_EQ(PicturesFolder(LookupIn(env_)), answer) << text;
  }
}

TEST_F(PicturesFolderTest, FromATerminalTheCurrentFolderFromTheMenuThePicturesMadeIfMissing) {
  WriteDirs(home_ / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder/Spiele\"\n");
  const ScreenshotFolder terminal = ScreenshotFolderFor(false, LookupIn(env_));
  EXPECT_EQ(terminal.Path, ".");
  EXPECT_EQ(terminal.Shown, "");
  EXPECT_FALSE(fs::exists(home_ / "Bilder"));

  const ScreenshotFolder menu = ScreenshotFolderFor(true, LookupIn(env_));
  EXPECT_EQ(menu.Path, (home_ / "Bilder/Spiele").string());
  EXPECT_EQ(menu.Shown, "~/Bilder/Spiele");
  EXPECT_TRUE(fs::is_directory(home_ / "Bilder/Spiele"));

  // A folder outside the home is named whole; a home that is only a prefix of its name is not one.
  const fs::path outside = ScratchDir() / "homely";
  env_["XDG_CONFIG_HOME"] = (ScratchDir() / "config").string();
  WriteDirs(ScratchDir() / "config/user-dirs.dirs",
            "XDG_PICTURES_DIR=\"" + outside.string() + "\"\n");
  env_["HOME"] = (ScratchDir() / "home").string();
  const ScreenshotFolder elsewhere = ScreenshotFolderFor(true, LookupIn(env_));
  EXPECT_EQ(elsewhere.Path, outside.string());
  EXPECT_EQ(elsewhere.Shown, outside.string());
  EXPECT_TRUE(fs::is_directory(outside));

  // Without a home nothing names a pictures folder: the current one after all.
  const ScreenshotFolder homeless = ScreenshotFolderFor(true, LookupIn({}));
  EXPECT_EQ(homeless.Path, ".");
  EXPECT_EQ(homeless.Shown, "");
}

}  // namespace
