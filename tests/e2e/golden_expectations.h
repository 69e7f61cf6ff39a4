// What a golden replay leaves behind, in the form its NAME.expected file keeps: the exit status,
// a mark (size and FNV-1a 64 hash) of each file, and the final text screen line by line. A PNG is
// marked by its pixels, not its bytes, so that another libpng or zlib, which packs the same
// picture differently, does not count as a change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"

struct GoldenExpectations {
  int Status = -1;
  std::map<std::string, std::string> Marks;  // file name -> mark
  // The lines of final.txt; none when the final screen is a graphics one.
  std::optional<std::vector<std::string>> Screen;
};

inline uint64_t Fnv1a64(const std::string& bytes) {
  uint64_t h = 14695981039346656037u;
  for (const char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211u;
  return h;
}

inline std::string HashText(const std::string& bytes) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a64(bytes)));
  return std::string("fnv1a64 ") + text;
}

// Every file is marked that is there: a replay that saved no table has no dhigh.duv.
inline GoldenExpectations ExpectationsOf(const std::filesystem::path& dir, int status) {
  GoldenExpectations e;
  e.Status = status;
  RgbImage png;
  if (ReadPng((dir / "final.png").string(), png)) {
    const std::string pixels(png.Rgb.begin(), png.Rgb.end());
    e.Marks["final.png"] = "pixels " + std::to_string(png.Width) + "x" +
                           std::to_string(png.Height) + " " + HashText(pixels);
  }
  for (const char* name : {"sound.wav", "dhigh.duv"}) {
    if (!std::filesystem::exists(dir / name)) continue;
    const std::string bytes = Slurp(dir / name);
    e.Marks[name] = "bytes " + std::to_string(bytes.size()) + " " + HashText(bytes);
  }
  if (std::filesystem::exists(dir / "final.txt")) {
    std::istringstream text(Slurp(dir / "final.txt"));
    e.Screen.emplace();
    for (std::string line; std::getline(text, line);) e.Screen->push_back(line);
  }
  return e;
}

// Screen lines stand between bars, so that their trailing blanks stay visible and no editor
// takes them away.
inline std::string ExpectationsText(const GoldenExpectations& e, const std::string& name) {
  std::string text = "# What the replay of " + name +
                     ".duvrec leaves: written by DUVO_UPDATE_GOLDEN=1 make test.\n";
  text += "status " + std::to_string(e.Status) + "\n";
  for (const auto& [file, mark] : e.Marks) text += file + " " + mark + "\n";
  if (!e.Screen) return text + "# The final screen is a graphics one: final.png alone shows it.\n";
  text += "final.txt\n";
  for (const std::string& line : *e.Screen) text += "|" + line + "|\n";
  return text;
}

inline GoldenExpectations ParseExpectations(const std::string& text) {
  GoldenExpectations e;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line == "final.txt") {
      e.Screen.emplace();
    } else if (line.size() >= 2 && line.front() == '|' && line.back() == '|' && e.Screen) {
      e.Screen->push_back(line.substr(1, line.size() - 2));
    } else if (line.rfind("status ", 0) == 0) {
      e.Status = std::stoi(line.substr(7));
    } else {
      const size_t space = line.find(' ');
      e.Marks[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
  }
  return e;
}

// One line for each difference: the status, each file whose mark differs, and the first line in
// which the final screens differ.
inline std::vector<std::string> Differences(const GoldenExpectations& expected,
                                            const GoldenExpectations& actual) {
  std::vector<std::string> out;
  if (expected.Status != actual.Status)
    out.push_back("the exit status is " + std::to_string(actual.Status) + ", expected " +
                  std::to_string(expected.Status));
  std::map<std::string, std::string> files = expected.Marks;
  files.insert(actual.Marks.begin(), actual.Marks.end());
  for (const auto& entry : files) {
    const std::string& file = entry.first;
    const auto want = expected.Marks.find(file), got = actual.Marks.find(file);
    const std::string wanted = want == expected.Marks.end() ? "none" : want->second;
    const std::string gotten = got == actual.Marks.end() ? "none" : got->second;
    if (wanted != gotten) out.push_back(file + " is " + gotten + ", expected " + wanted);
  }
  if (expected.Screen.has_value() != actual.Screen.has_value()) {
    out.push_back(std::string("final.txt is ") + (actual.Screen ? "there" : "missing") +
                  ", expected " + (expected.Screen ? "a text screen" : "none"));
  } else if (expected.Screen) {
    const std::vector<std::string>& want = *expected.Screen;
    const std::vector<std::string>& got = *actual.Screen;
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
      const std::string w = i < want.size() ? "|" + want[i] + "|" : "(no line)";
      const std::string g = i < got.size() ? "|" + got[i] + "|" : "(no line)";
      if (w == g) continue;
      out.push_back("final.txt line " + std::to_string(i + 1) + " differs:\n    now      " + g +
                    "\n    expected " + w);
      break;
    }
  }
  return out;
}
