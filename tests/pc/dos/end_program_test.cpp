// How the program ends after a failure that must decide its exit status.
#include <gtest/gtest.h>

#include "pc/dos/program.h"

namespace {

TEST(EndProgram, TheMostSeriousFailureNotedDecidesTheStatus) {
  const struct {
    const char* what;
    std::vector<ExitStatus> noted;
    ExitStatus given;  // what the ending asks for: Ok a closed window, ScriptEnded a used-up script
    int status;
  } cases[] = {
      {"nothing failed", {}, ExitStatus::ScriptEnded, 3},
      {"a failed save, then the window closed", {ExitStatus::SaveFailed}, ExitStatus::Ok, 1},
      {"a failed save, then the script ended",
       {ExitStatus::SaveFailed},
       ExitStatus::ScriptEnded,
       1},
      {"a dump that could not be written, then the script ended",
       {ExitStatus::OutputFailed},
       ExitStatus::ScriptEnded,
       2},
      {"a dump failed, then a save",
       {ExitStatus::OutputFailed, ExitStatus::SaveFailed},
       ExitStatus::ScriptEnded,
       1},
      {"a save failed, then a dump",
       {ExitStatus::SaveFailed, ExitStatus::OutputFailed},
       ExitStatus::ScriptEnded,
       1},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          for (ExitStatus status : c.noted) NoteFailure(status);
          EndProgram(c.given);
        },
        ::testing::ExitedWithCode(c.status), "")
        << c.what;
  }
}

}  // namespace
