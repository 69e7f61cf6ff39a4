// How the program ends after a failure that must decide its exit status.
#include <gtest/gtest.h>

#include "pc/process.h"

namespace {

TEST(EndProgram, TheMostSeriousFailureNotedDecidesTheStatus) {
  const struct {
    const char* what;
    std::vector<int> noted;
    int given;  // what the ending itself asks for: 0 a closed window, 3 the end of a script
    int status;
  } cases[] = {
      {"nothing failed", {}, 3, 3},
      {"a failed save, then the window closed", {SaveFailedExitCode}, 0, 1},
      {"a failed save, then the script ended", {SaveFailedExitCode}, 3, 1},
      {"a dump that could not be written, then the script ended", {OutputFailedExitCode}, 3, 2},
      {"a dump failed, then a save", {OutputFailedExitCode, SaveFailedExitCode}, 3, 1},
      {"a save failed, then a dump", {SaveFailedExitCode, OutputFailedExitCode}, 3, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          for (int status : c.noted) NoteFailure(status);
          EndProgram(c.given);
        },
        ::testing::ExitedWithCode(c.status), "")
        << c.what;
  }
}

}  // namespace
