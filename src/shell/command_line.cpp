/*
 * Sorts the program's arguments into three outcomes. With none it shows the start banner and
 * returns; a single /h or /H runs the help pages and returns; anything else prints a complaint
 * with the usage line and ends the program. Only the banner path fills FreeHeap here, so the help
 * path leaves it as it was.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "pc/dos/program.h"
#include "pc/host.h"
#include "shell/help_pages.h"
#include "text/console.h"

int32_t FreeHeap = 0;

namespace {

constexpr uint8_t LightGrey = 7;
constexpr uint8_t Black = 0;
constexpr uint8_t Red = 4;

void WriteLine(const std::string& text) {
  ConsoleWrite(text);
  ConsoleWriteLineEnd();
}

[[noreturn]] void RefuseCommandLine(const std::string& complaint) {
  WriteLine(complaint);
  WriteLine("   Aufruf: DUVO [/h]   (/h - Hilfe)");
  EndProgram(ExitStatus::Ok);
}

}  // namespace

void StartBanner() {
  ConsoleWriteLineEnd();
  for (const char* text : {"              ", " Nastarovje ! ", "              "}) {
    SetColours(Black, Red);
    ConsoleWrite(text);
    SetColours(LightGrey, Black);
    ConsoleWriteLineEnd();
  }
  // A modern machine has more memory than the figure can hold; it shows the most it can.
  const int64_t bytes = std::clamp<int64_t>(FreeMemory(), 0, std::numeric_limits<int32_t>::max());
  // The clamp has already bounded the value to 0 to 2147483647, so the narrowing cannot change it.
  FreeHeap = static_cast<int32_t>(bytes);
  WriteLine("Freier Heap: " + std::to_string(FreeHeap));
}

void CheckCommandLine() {
  SetColours(LightGrey, Black);
  const std::vector<std::string>& arguments = ProgramArguments();
  if (arguments.empty()) {
    StartBanner();
    return;
  }
  // RefuseCommandLine does not return, so past this line exactly one argument is left to look at.
  if (arguments.size() >= 2) RefuseCommandLine("-> Zu viele Parameter !");
  if (arguments[0] == "/h" || arguments[0] == "/H") {
    HelpPages();
    return;
  }
  RefuseCommandLine("-> Falscher Parameter !");
}
