#include "hosts/common/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int DaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool ParseInt(std::string_view text, long long low, long long high, long long& value) {
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  value = v;
  return true;
}

// The table keeps a year in four digits, and a game started on the last evening of the latest year
// accepted may still end in the next one.
constexpr int LatestStartYear = 9998;

// YYYY-MM-DDTHH:MM:SS
bool ParseStartTime(std::string_view s, StartTime& t) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
    return false;
  long long y, mo, d, h, mi, se;
  if (!ParseInt(s.substr(0, 4), 1980, LatestStartYear, y) || !ParseInt(s.substr(5, 2), 1, 12, mo) ||
      !ParseInt(s.substr(8, 2), 1, 31, d) || !ParseInt(s.substr(11, 2), 0, 23, h) ||
      !ParseInt(s.substr(14, 2), 0, 59, mi) || !ParseInt(s.substr(17, 2), 0, 59, se))
    return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > DaysInMonth[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  t = {static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d),
       static_cast<int>(h), static_cast<int>(mi), static_cast<int>(se)};
  return true;
}

}  // namespace

SettingsResult ReadSettings(const std::function<const char*(const char*)>& lookup) {
  SettingsResult result;
  Settings& s = result.settings;
  auto bad = [&result](const char* name, const char* value, const char* accepted) {
    if (result.error.empty())
      result.error =
          std::string("bad setting ") + name + "=\"" + value + "\": accepted " + accepted;
  };
  auto get = [&lookup](const char* name) -> const char* {
    const char* v = lookup(name);
    return v;
  };
  long long n = 0;
  if (const char* v = get("DUVO_BACKEND")) {
    if (std::string_view(v) == "sdl")
      s.backend = Backend::Sdl;
    else if (std::string_view(v) == "headless")
      s.backend = Backend::Headless;
    else
      bad("DUVO_BACKEND", v, "sdl or headless");
  }
  if (const char* v = get("DUVO_SCALE")) {
    if (ParseInt(v, 1, 16, n))
      s.scale = static_cast<int>(n);
    else
      bad("DUVO_SCALE", v, "a whole number from 1 to 16");
  }
  if (const char* v = get("DUVO_FULLSCREEN")) {
    if (ParseInt(v, 0, 1, n))
      s.fullscreen = n == 1;
    else
      bad("DUVO_FULLSCREEN", v, "0 or 1");
  }
  if (const char* v = get("DUVO_VOLUME")) {
    if (ParseInt(v, 0, 100, n))
      s.volume = static_cast<int>(n);
    else
      bad("DUVO_VOLUME", v, "a whole number from 0 to 100");
  }
  if (const char* v = get("DUVO_VGA")) {
    if (ParseInt(v, 0, 1, n))
      s.vga = n == 1;
    else
      bad("DUVO_VGA", v, "1 (a VGA) or 0 (an EGA)");
  }
  if (const char* v = get("DUVO_CLOCK")) {
    if (std::string_view(v) == "pc")
      s.fineClock = false;
    else if (std::string_view(v) == "fine")
      s.fineClock = true;
    else
      bad("DUVO_CLOCK", v, "pc or fine");
  }
  if (const char* v = get("DUVO_SEED")) {
    if (ParseInt(v, 0, 4294967295LL, n))
      s.seed = static_cast<uint32_t>(n);
    else
      bad("DUVO_SEED", v, "a whole number from 0 to 4294967295");
  }
  if (const char* v = get("DUVO_RENDER")) {
    const std::string_view r(v);
    if (r == "auto")
      s.render = RenderPath::Auto;
    else if (r == "software")
      s.render = RenderPath::Software;
    else if (r == "accelerated")
      s.render = RenderPath::Accelerated;
    else
      bad("DUVO_RENDER", v, "auto, software or accelerated");
  }
  if (const char* v = get("DUVO_DIR")) {
    if (std::string_view(v) == "cwd")
      s.userDataDir = false;
    else if (std::string_view(v) == "xdg")
      s.userDataDir = true;
    else
      bad("DUVO_DIR", v, "cwd (the current directory) or xdg (the user's data directory)");
  }
  if (const char* v = get("DUVO_TIME")) {
    if (!ParseStartTime(v, s.startTime))
      bad("DUVO_TIME", v, "a local date and time YYYY-MM-DDTHH:MM:SS from 1980 to 9998");
  }
  if (const char* v = get("DUVO_SCRIPT")) {
    if (*v == '\0') bad("DUVO_SCRIPT", v, "the path of a script file");
    s.script = v;
  }
  if (const char* v = get("DUVO_DUMP")) {
    if (*v == '\0') bad("DUVO_DUMP", v, "the path of a directory");
    s.dumpDir = v;
  }
  if (const char* v = get("DUVO_WAV")) {
    if (*v == '\0') bad("DUVO_WAV", v, "the path of a file to write");
    s.wavFile = v;
  }
  if (const char* v = get("DUVO_RECORD")) {
    if (*v == '\0') bad("DUVO_RECORD", v, "the path of a file to write");
    s.recordFile = v;
  }
  if (const char* v = get("DUVO_REPLAY")) {
    if (*v == '\0') bad("DUVO_REPLAY", v, "the path of a recording");
    if (!s.recordFile.empty()) bad("DUVO_REPLAY", v, "only without DUVO_RECORD");
    s.replayFile = v;
  }
  return result;
}
