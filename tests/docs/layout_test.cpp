// The map of the house, kept true by the build: which folder of src/ may include which, and the
// README.md of every folder naming exactly the files it holds. A header included against the
// direction of the house, or a README that has drifted from its folder, fails here with the file
// and the rule it breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = fs::path(DUVO_SOURCE_DIR) / "src";

// The game's own folders: they talk to the emulated PC and to each other, never to a host.
const std::vector<std::string> GameFolders = {"shell/", "game/",    "hud/",   "graphics/",
                                              "text/",  "screens/", "scores/"};

std::vector<std::string> GameMayInclude() {
  std::vector<std::string> folders = GameFolders;
  folders.insert(folders.begin(), "pc/");
  return folders;
}

// One room of the house: the folder (with everything below it), the folders its files may include
// headers of, and whether it stays with the C++ standard library among the system's headers.
struct Room {
  std::string Folder;
  std::vector<std::string> MayInclude;
  bool StandardLibraryOnly = false;
};

std::vector<Room> MakeRooms() {
  const std::vector<std::string> host = {"pc/", "hosts/common/", "hosts/realtime/", "replay/"};
  auto hostRoom = [&host](const std::string& folder) {
    Room room{folder, host, false};
    room.MayInclude.push_back(folder);
    return room;
  };
  std::vector<Room> rooms = {
      {"pc/", {"pc/"}, true},
      {"hosts/common/", {"pc/", "hosts/common/"}, false},
      {"hosts/realtime/", {"pc/", "hosts/realtime/"}, false},
      {"replay/", {"pc/", "hosts/common/", "replay/"}, false},
      // Network play builds on the replays, and merges a guest's table by the table's own rules.
      {"net/", {"pc/", "hosts/common/", "replay/", "scores/", "net/"}, false},
      // The C client reaches the server for a match natively.
      {"hosts/nats/", {"pc/", "net/", "hosts/nats/"}, false},
      hostRoom("hosts/sdl/"),
      // The page's client for a match is the browser's own.
      [&hostRoom] {
        Room web = hostRoom("hosts/web/");
        web.MayInclude.push_back("net/");
        return web;
      }(),
      hostRoom("hosts/headless/"),
      // The computer player reads the rules' records and moves by their rules.
      {"computer/", {"pc/", "game/", "computer/"}, true},
  };
  for (const std::string& folder : GameFolders) rooms.push_back({folder, GameMayInclude(), true});
  return rooms;
}

const std::vector<Room> Rooms = MakeRooms();

// The two entry points pick the host, and so may include any of them.
const std::set<std::string> EntryPoints = {"shell/main.cpp", "hosts/web/web_main.cpp"};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The room of a path from src/ (a file, or a folder ending in '/'); nullptr where the map has none.
const Room* RoomOf(const std::string& path) {
  for (const Room& room : Rooms)
    if (StartsWith(path, room.Folder)) return &room;
  return nullptr;
}

bool IsSdlHeader(const std::string& header) {
  return StartsWith(header, "SDL.h") || StartsWith(header, "SDL_") || StartsWith(header, "SDL2/");
}

bool IsEmscriptenHeader(const std::string& header) {
  return StartsWith(header, "emscripten");
}

// The C++ standard library's headers have no extension and no folder; everything else among the
// system's headers (POSIX, SDL, libpng, zlib, emscripten) belongs to the machine.
bool IsStandardLibraryHeader(const std::string& header) {
  return header.find('.') == std::string::npos && header.find('/') == std::string::npos;
}

std::string Joined(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) text += (text.empty() ? "" : ", ") + folder;
  return text;
}

// Why file (a path from src/) may not include header; empty where it may. Quoted headers are paths
// from src/, angle-bracketed ones the system's.
std::string BrokenRule(const std::string& file, const std::string& header, bool quoted) {
  const bool entryPoint = EntryPoints.count(file) != 0;
  if (!quoted) {
    if (IsSdlHeader(header) && !StartsWith(file, "hosts/sdl/"))
      return "only hosts/sdl includes SDL";
    if (IsEmscriptenHeader(header) && !StartsWith(file, "hosts/web/"))
      return "only hosts/web includes emscripten";
  }
  if (entryPoint) return "";
  const Room* room = RoomOf(file);
  if (room == nullptr) return "its folder is in no room of the map (tests/docs/layout_test.cpp)";
  if (!quoted) {
    if (room->StandardLibraryOnly && !IsStandardLibraryHeader(header))
      return room->Folder +
             " stays with the C++ standard library: no SDL, libpng, zlib, emscripten or POSIX "
             "header";
    return "";
  }
  for (const std::string& folder : room->MayInclude)
    if (StartsWith(header, folder)) return "";
  return room->Folder + " includes only " + Joined(room->MayInclude) +
         " (src/shell/main.cpp and src/hosts/web/web_main.cpp, which pick the host, aside)";
}

struct Include {
  std::string File;  // from src/
  int Line = 0;
  std::string Header;
  bool Quoted = false;
};

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsSourceFile(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".cpp" || ext == ".h";
}

std::string FromSource(const fs::path& path) {
  const std::string relative = fs::relative(path, SourceRoot).generic_string();
  return relative == "." ? "" : relative;
}

// A folder's README as the messages name it.
std::string ReadmeOf(const fs::path& folder) {
  const std::string relative = FromSource(folder);
  return "src/" + relative + (relative.empty() ? "" : "/") + "README.md";
}

// Whether a folder holds sources of its own, not only folders (src/, src/hosts/).
bool HoldsSources(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && IsSourceFile(entry.path())) return true;
  return false;
}

std::vector<Include> IncludesUnderSource() {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot)) {
    if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
    const std::vector<std::string> lines = Lines(entry.path());
    for (size_t i = 0; i < lines.size(); ++i) {
      std::smatch match;
      if (!std::regex_search(lines[i], match, directive)) continue;
      includes.push_back(
          {FromSource(entry.path()), static_cast<int>(i + 1), match[2], match[1] == "\""});
    }
  }
  return includes;
}

// The rules themselves, on made-up includes: each direction the house forbids is refused, each
// one it keeps open is allowed.
TEST(HouseLayout, TheRulesRefuseEveryWrongDirection) {
  struct Case {
    const char* File;
    const char* Header;
    bool Quoted;
    bool Allowed;
  };
  const Case cases[] = {
      {"game/moves.cpp", "pc/host.h", true, true},
      {"game/moves.cpp", "hud/effects.h", true, true},
      {"scores/ranking.cpp", "text/console.h", true, true},
      {"game/moves.cpp", "hosts/sdl/sdl_host.h", true, false},
      {"game/moves.cpp", "hosts/common/settings.h", true, false},
      {"screens/remap_keys.cpp", "replay/recorder.h", true, false},
      {"scores/high_score_file.cpp", "sys/stat.h", false, false},
      {"game/moves.cpp", "vector", false, true},
      {"pc/video/video.cpp", "pc/dos/exit_status.h", true, true},
      {"pc/video/video.cpp", "graphics/screen.h", true, false},
      {"pc/dos/console_echo.cpp", "unistd.h", false, false},
      {"pc/dos/program.h", "sys/types.h", false, false},
      {"pc/video/present.cpp", "png.h", false, false},
      {"pc/video/present.cpp", "zlib.h", false, false},
      {"pc/host.cpp", "SDL.h", false, false},
      {"hosts/sdl/sdl_host.cpp", "SDL.h", false, true},
      {"hosts/sdl/pads/sdl_pads.h", "SDL_events.h", false, true},
      {"hosts/sdl/pads/pad_title.cpp", "hosts/sdl/window_title.h", true, true},
      // The pads' rules are shared: the page plays by them, and they know no host.
      {"hosts/web/web_pads.cpp", "hosts/common/pads/pad_set.h", true, true},
      {"hosts/common/pads/pad_set.cpp", "hosts/sdl/window_title.h", true, false},
      {"hosts/common/pads/pad_set.cpp", "SDL_gamecontroller.h", false, false},
      {"hosts/headless/headless_host.cpp", "SDL.h", false, false},
      {"hosts/common/settings.cpp", "SDL2/SDL.h", false, false},
      {"hosts/web/web_host.cpp", "emscripten/emscripten.h", false, true},
      {"hosts/sdl/sdl_host.cpp", "emscripten/emscripten.h", false, false},
      {"hosts/sdl/sdl_host.cpp", "hosts/headless/headless_host.h", true, false},
      {"hosts/headless/headless_host.cpp", "hosts/web/web_host.h", true, false},
      {"hosts/web/web_host.cpp", "hosts/sdl/sdl_window.h", true, false},
      {"hosts/headless/headless_host.cpp", "hosts/common/png/png_file.h", true, true},
      {"hosts/sdl/sdl_host.cpp", "hosts/realtime/pass_pacing.h", true, true},
      {"hosts/sdl/sdl_host.cpp", "replay/run_recording.h", true, true},
      {"hosts/sdl/sdl_host.cpp", "game/players.h", true, false},
      {"hosts/common/settings.cpp", "hosts/realtime/local_clock.h", true, false},
      {"hosts/realtime/pass_pacing.cpp", "hosts/common/settings.h", true, false},
      {"replay/recorder.cpp", "hosts/common/settings.h", true, true},
      {"replay/recorder.cpp", "hosts/headless/headless_host.h", true, false},
      {"replay/recording_file.cpp", "zlib.h", false, true},
      {"shell/main.cpp", "hosts/sdl/sdl_host.h", true, true},
      {"shell/main.cpp", "SDL.h", false, false},
      {"shell/program.cpp", "hosts/sdl/sdl_host.h", true, false},
      {"hosts/web/web_main.cpp", "shell/program.h", true, true},
      {"hosts/web/web_host.cpp", "shell/program.h", true, false},
      {"attic/old.cpp", "pc/host.h", true, false},
  };
  for (const Case& c : cases) {
    const std::string broken = BrokenRule(c.File, c.Header, c.Quoted);
    EXPECT_EQ(broken.empty(), c.Allowed)
        << c.File << " including " << (c.Quoted ? '"' : '<') << c.Header << (c.Quoted ? '"' : '>')
        << (broken.empty() ? " was allowed" : " was refused: " + broken);
  }
}

TEST(HouseLayout, EveryIncludeFollowsTheDirectionOfTheHouse) {
  const std::vector<Include> includes = IncludesUnderSource();
  ASSERT_FALSE(includes.empty()) << "no #include found under " << SourceRoot;
  for (const Include& include : includes) {
    const std::string broken = BrokenRule(include.File, include.Header, include.Quoted);
    const std::string where = (SourceRoot / include.File).string();
    if (!broken.empty())
      ADD_FAILURE_AT(where.c_str(), include.Line)
          << "src/" << include.File << ":" << include.Line << " includes "
          << (include.Quoted ? '"' : '<') << include.Header << (include.Quoted ? '"' : '>')
          << ", but " << broken;
    // A project header is named by its path from src/, so that the rule above can read it.
    if (include.Quoted && !fs::is_regular_file(SourceRoot / include.Header))
      ADD_FAILURE_AT(where.c_str(), include.Line)
          << "src/" << include.File << ":" << include.Line << " includes \"" << include.Header
          << "\", which is no file under src/ by that path";
  }
}

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<fs::path> FoldersUnderSource() {
  std::vector<fs::path> folders = {SourceRoot};
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot))
    if (entry.is_directory()) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  return folders;
}

// The names a README gives in backquotes that look like files: `pads/sdl_pads.h`, `REPLAYS.md`.
std::vector<std::string> FileNamesIn(const std::string& readme) {
  static const std::regex name(R"(`([A-Za-z0-9_./-]+\.(cpp|h|js|py|md|txt|cmake))`)");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), name);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

TEST(HouseMap, EveryFolderUnderSourceHasAReadme) {
  for (const fs::path& folder : FoldersUnderSource())
    EXPECT_TRUE(fs::is_regular_file(folder / "README.md"))
        << ReadmeOf(folder) << " is missing: every folder says what it is and holds";
}

// Every file of a folder is named in its README (in backquotes, by its bare name), and every file
// a README names is there: in the folder itself, or by its path from src/ or from the project.
TEST(HouseMap, EachReadmeNamesExactlyTheFilesOfItsFolder) {
  const fs::path project = DUVO_SOURCE_DIR;
  for (const fs::path& folder : FoldersUnderSource()) {
    const fs::path readmePath = folder / "README.md";
    if (!fs::is_regular_file(readmePath)) continue;  // reported above
    const std::string shown = ReadmeOf(folder);
    const std::vector<std::string> names = FileNamesIn(Slurp(readmePath));
    const std::set<std::string> named(names.begin(), names.end());
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string file = entry.path().filename().string();
      if (!entry.is_regular_file() || file == "README.md" || file == "CMakeLists.txt") continue;
      EXPECT_TRUE(named.count(file)) << shown << " does not name `" << file << "`";
    }
    for (const std::string& name : named)
      EXPECT_TRUE(fs::exists(folder / name) || fs::exists(SourceRoot / name) ||
                  fs::exists(project / name))
          << shown << " names `" << name << "`, which is not there";
  }
}

// A reader opening a header learns first what it is for: every header of the program and of the
// tests starts with a comment.
TEST(HouseMap, EveryHeaderOpensWithWhatItIsFor) {
  for (const char* tree : {"src", "tests"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(DUVO_SOURCE_DIR) / tree)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      const std::vector<std::string> lines = Lines(entry.path());
      EXPECT_TRUE(!lines.empty() && StartsWith(lines.front(), "// "))
          << entry.path().string() << ":1 does not start with a comment saying what it is for";
    }
  }
}

// The paragraph "May include:" of each README names, in backquotes, exactly the folders that the
// rules above let its files include.
TEST(HouseMap, EachReadmeSaysWhatItsFolderMayInclude) {
  static const std::regex folderName("`([a-z/]+/)`");
  for (const fs::path& folder : FoldersUnderSource()) {
    if (!HoldsSources(folder)) continue;
    const Room* room = RoomOf(FromSource(folder) + "/");
    const std::string shown = ReadmeOf(folder);
    if (room == nullptr) {
      ADD_FAILURE() << "src/" << FromSource(folder) << " is in no room of the map";
      continue;
    }
    const std::string readme = Slurp(folder / "README.md");
    const size_t begin = readme.find("May include:");
    if (begin == std::string::npos) {
      ADD_FAILURE() << shown << " has no paragraph \"May include:\"";
      continue;
    }
    const std::string line = readme.substr(begin, readme.find("\n\n", begin) - begin);
    std::set<std::string> said;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), folderName);
         it != std::sregex_iterator(); ++it)
      said.insert((*it)[1]);
    const std::set<std::string> rule(room->MayInclude.begin(), room->MayInclude.end());
    EXPECT_EQ(said, rule) << shown << " says: " << line
                          << "\nthe rule: " << Joined(room->MayInclude);
  }
}

}  // namespace
