// Screenshot files: their names, and that a shot never writes over or through what is there.
#include "hosts/common/png/screenshot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/png_image.h"
#include "hosts/common/png/png_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// std::tm counts years from 1900 and months from 0, so 24 December 2026 is stored as year 126,
// month 11. The fields not set here stay zero.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  return when;
}

// A small picture whose every byte differs from its neighbours', so that a swap shows.
ScreenPicture Sample() {
  ScreenPicture picture;
  picture.Width = 5;
  picture.Height = 3;
  // The cast keeps the low eight bits: byte 36 is 253, and byte 37 would be 260 and becomes 4.
  for (int i = 0; i < 5 * 3 * 3; ++i) picture.Rgb.push_back(static_cast<uint8_t>(i * 7 + 1));
  return picture;
}

// A file that cannot be opened reads as an empty string, which differs from the texts compared
// below.
std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

const std::tm ChristmasMorning = At(2026, 12, 24, 8, 15, 0);

// The first shot of a second carries no number; the second one starts at -2.
TEST(ScreenshotName, TheLocalTimeToTheSecondThenTheNumberOfTheShotInIt) {
  const struct {
    std::tm when;
    int number;
    const char* name;
  } cases[] = {
      {ChristmasMorning, 1, "duvo-20261224-081500.png"},
      {ChristmasMorning, 2, "duvo-20261224-081500-2.png"},
      {ChristmasMorning, 12, "duvo-20261224-081500-12.png"},
      {At(2027, 1, 2, 3, 4, 5), 1, "duvo-20270102-030405.png"},
      {At(1999, 12, 31, 23, 59, 59), 3, "duvo-19991231-235959-3.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenshotName(c.when, c.number), c.name);
}

TEST(SaveScreenshot, WritesThePictureUnderTheFirstName) {
  const fs::path dir = ScratchDir();
  const SavedScreenshot shot = SaveScreenshot(dir, Sample(), ChristmasMorning);
  ASSERT_EQ(shot.Error, "");
  EXPECT_EQ(shot.Name, "duvo-20261224-081500.png");
  RgbImage image;
  ASSERT_TRUE(ReadPng(dir / shot.Name, image));
  EXPECT_EQ(image.Width, 5);
  EXPECT_EQ(image.Height, 3);
  EXPECT_EQ(image.Rgb, Sample().Rgb);
  // Masked to the owner's read bit, so the other permission bits may be anything.
  EXPECT_EQ(fs::status(dir / shot.Name).permissions() & fs::perms::owner_read,
            fs::perms::owner_read);
}

TEST(SaveScreenshot, PassesByEveryNameThatIsTakenAndLeavesItAsItWas) {
  const fs::path dir = ScratchDir();
  const fs::path outside = dir / "outside";
  fs::create_directory(outside);
  { std::ofstream(dir / "duvo-20261224-081500.png") << "an earlier shot"; }
  { std::ofstream(outside / "kept") << "not the game's"; }
  // Links planted under the next names: one to a file, one to a file that is not there yet.
  fs::create_symlink(outside / "kept", dir / "duvo-20261224-081500-2.png");
  // This link dangles. A check that follows links would call the name free, and the write would
  // then create "planted" through it.
  fs::create_symlink(outside / "planted", dir / "duvo-20261224-081500-3.png");

  const SavedScreenshot shot = SaveScreenshot(dir, Sample(), ChristmasMorning);
  ASSERT_EQ(shot.Error, "");
  // The plain name, -2 and -3 are taken, so -4 is the first that is free.
  EXPECT_EQ(shot.Name, "duvo-20261224-081500-4.png");
  EXPECT_EQ(Read(dir / "duvo-20261224-081500.png"), "an earlier shot");
  EXPECT_EQ(Read(outside / "kept"), "not the game's");
  // symlink_status looks at the entry itself, so even a dangling link left there would count as
  // something written.
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "planted")));
  EXPECT_TRUE(fs::is_symlink(dir / "duvo-20261224-081500-3.png"));

  const SavedScreenshot next = SaveScreenshot(dir, Sample(), ChristmasMorning);
  EXPECT_EQ(next.Name, "duvo-20261224-081500-5.png") << "two shots in one second";
}

// The message names the file but not its folder, and ends in the system's own text for the
// failure.
TEST(SaveScreenshot, AFolderThatCannotTakeItGivesTheReasonAndNoFile) {
  const fs::path dir = ScratchDir();
  { std::ofstream(dir / "file") << "x"; }
  const struct {
    fs::path folder;
    const char* error;
  } cases[] = {
      {dir / "gone", "cannot write screenshot duvo-20261224-081500.png: No such file or directory"},
      {dir / "file", "cannot write screenshot duvo-20261224-081500.png: Not a directory"},
  };
  for (const auto& c : cases) {
    const SavedScreenshot shot = SaveScreenshot(c.folder, Sample(), ChristmasMorning);
    EXPECT_EQ(shot.Error, c.error) << c.folder;
  }
  // The one entry is "file", made above: neither a partial picture nor the folder "gone" was left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(SaveScreenshot, AFolderFullOfThatSecondsShotsIsReported) {
  const fs::path dir = ScratchDir();
  // Takes every name the search may try, from the plain one up to the last number.
  for (int n = 1; n <= MostScreenshotsASecond; ++n)
    std::ofstream(dir / ScreenshotName(ChristmasMorning, n)) << "";
  const SavedScreenshot shot = SaveScreenshot(dir, Sample(), ChristmasMorning);
  // The error gives the first name of that second, not the last one tried.
  EXPECT_EQ(shot.Error,
            "cannot write screenshot duvo-20261224-081500.png: 999 files of that second exist "
            "already");
  // The next number would have been free, so this shows that the search ends at the limit.
  EXPECT_FALSE(fs::exists(dir / ScreenshotName(ChristmasMorning, MostScreenshotsASecond + 1)));
}

TEST(WritePng, BothPackingsHoldThePicturesPixels) {
  const fs::path dir = ScratchDir();
  for (const PngPacking packing : {PngPacking::Small, PngPacking::Fast}) {
    // Both rounds use one path, so WritePngFile has to replace an existing file, which
    // SaveScreenshot must not do.
    const fs::path path = dir / "picture.png";
    ASSERT_EQ(WritePngFile(path.string(), Sample(), packing), "");
    RgbImage image;
    ASSERT_TRUE(ReadPng(path.string(), image));
    EXPECT_EQ(image.Width, 5);
    EXPECT_EQ(image.Height, 3);
    EXPECT_EQ(image.Rgb, Sample().Rgb) << (packing == PngPacking::Fast ? "fast" : "small");
  }
}

TEST(WritePng, AFullDiskIsAFailure) {
  for (const PngPacking packing : {PngPacking::Small, PngPacking::Fast}) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    // So small a picture can wait in the stdio buffer, where no write has failed yet. WritePng
    // must therefore have flushed before it returns, or the error would first show in fclose.
    EXPECT_EQ(WritePng(full, Sample(), packing), "No space left on device");
    // The stream stays open after a failed WritePng: whoever opened it closes it.
    std::fclose(full);
  }
}

}  // namespace
