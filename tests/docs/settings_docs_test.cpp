// README.md's settings table and the manual page's ENVIRONMENT section say what the settings
// table says, and the check finds each way in which one of them could stop saying it.
#include "settings_docs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the line ends as the file has them, which the edits that contain "\n" depend
// on. A file that cannot be opened gives empty text and no failure here; Edited then finds nothing
// to replace, and the assertion after it reports the case.
std::string Slurp(const std::string& file) {
  std::ifstream in(std::filesystem::path(DUVO_SOURCE_DIR) / file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// No lines give "", so comparing the result with "" both checks that there are no problems and
// prints them all when there are some.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The text with its one occurrence of from replaced; empty when from is not there once.
std::string Edited(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // The second search starts one character after the first hit, so even an overlapping second
  // occurrence counts. With two hits it would be unclear which setting the edit had changed.
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return {};
  return text.substr(0, at) + to + text.substr(at + from.size());
}

TEST(SettingsDocs, TheReadmeAndTheManualPageAgreeWithTheTable) {
  EXPECT_EQ(Joined(CheckReadme(Slurp("README.md"), "README.md")), "");
  EXPECT_EQ(Joined(CheckManual(Slurp("data/duvo.6"), "data/duvo.6")), "");
}

TEST(SettingsDocs, EachDisagreementIsNamed) {
  // Each case breaks one spot of the real text in memory; the files themselves are not written.
  // The from text has to stand in its file exactly once, so a rewording of the README or the
  // manual page may need the same change here.
  const struct {
    bool manual;  // data/duvo.6, or README.md
    const char* from;
    const char* to;
    const char* said;  // a part of the one line that names it
  } cases[] = {
      {false, "| `DUVO_VOLUME` | 0 to 100 | 50 |", "| `DUVO_VOLUME` | 0 to 100 | 60 |",
       "README.md: the table under \"## Settings\" says of DUVO_VOLUME: | `DUVO_VOLUME` | 0 to 100 "
       "| 60 |"},
      {false, "| `DUVO_VGA` | 1, 0 |", "| `DUVO_VGA` | 0, 1 |", "says of DUVO_VGA"},
      {false, "headless: where `dump` writes the screen", "where `dump` writes the screen",
       "says of DUVO_DUMP"},
      {false, "| `DUVO_WAV` |", "| DUVO_WAV |", "has no DUVO_WAV"},
      {false, "| `DUVO_WAV` |", "| `DUVO_COLOUR` |",
       "names DUVO_COLOUR, which the settings table does not hold"},
      {false, "## Settings\n", "## Options\n", "has no DUVO_BACKEND"},
      {true, ".BR DUVO_RENDER = auto | software | accelerated", ".BR DUVO_RENDER = auto | software",
       "data/duvo.6: the ENVIRONMENT section says of DUVO_RENDER: .BR DUVO_RENDER = auto | "
       "software; the settings table makes it: .BR DUVO_RENDER = auto | software | accelerated"},
      {true, ".TP\n.BR DUVO_SEED", ".TP\n.B DUVO_SEED", "has no DUVO_SEED"},
      {true, "The speaker's volume, 0 to 100.", "The speaker's volume, 0 to 99.",
       "DUVO_VOLUME does not say \"0 to 100\""},
      {true, "Default 50.", "Default 60.", "DUVO_VOLUME does not say its default"},
      {true, ".B pc\n(the default)", ".B fine\n(the default)",
       "DUVO_CLOCK does not say its default"},
      {true, "from 1980 to 9998", "from 1980 to 9999",
       "DUVO_TIME does not say \"from 1980 to 9998\""},
      {true, "Not together with\n.BR DUVO_RECORD .", ".",
       "DUVO_REPLAY does not say \"together with DUVO_RECORD\""},
      {true, ".SH ENVIRONMENT\n", ".SH SETTINGS\n", "has no DUVO_BACKEND"},
  };
  const std::string readme = Slurp("README.md");
  const std::string manual = Slurp("data/duvo.6");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const std::string edited = Edited(c.manual ? manual : readme, c.from, c.to);
    ASSERT_NE(edited, "") << "the text to change is not there once: " << c.from;
    const std::string file = c.manual ? "data/duvo.6" : "README.md";
    const std::vector<std::string> problems =
        c.manual ? CheckManual(edited, file) : CheckReadme(edited, file);
    // An assertion that fails ends the whole test, so the cases after it are not tried.
    ASSERT_FALSE(problems.empty());
    // One edit may give several problems, as when a renamed heading hides the whole section, so
    // the expected part is looked for in all of them together.
    EXPECT_NE(Joined(problems).find(c.said), std::string::npos) << Joined(problems);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    for (const std::string& p : problems) EXPECT_EQ(p.rfind(file + ": ", 0), 0u) << p;
  }
}

TEST(SettingsDocs, RowsOutOfOrderAreNamed) {
  const std::string readme = Slurp("README.md");
  const std::size_t scale = readme.find("| `DUVO_SCALE`");
  const std::size_t fullscreen = readme.find("| `DUVO_FULLSCREEN`");
  ASSERT_NE(scale, std::string::npos);
  ASSERT_NE(fullscreen, std::string::npos);
  // This takes the whole row with its newline, as long as the DUVO_FULLSCREEN row follows
  // directly.
  const std::string scaleRow = readme.substr(scale, fullscreen - scale);
  std::string swapped = readme;
  swapped.erase(scale, scaleRow.size());
  // The DUVO_FULLSCREEN row is searched for again because the erase moved it forward. The position
  // after its newline is the start of the next row, so the DUVO_SCALE row goes in there as a line
  // of its own.
  swapped.insert(swapped.find('\n', swapped.find("| `DUVO_FULLSCREEN`")) + 1, scaleRow);
  const std::string problems = Joined(CheckReadme(swapped, "README.md"));
  EXPECT_NE(problems.find("lists the settings as DUVO_BACKEND DUVO_FULLSCREEN DUVO_SCALE"),
            std::string::npos)
      << problems;
}

}  // namespace
