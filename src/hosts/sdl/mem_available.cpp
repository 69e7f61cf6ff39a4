/*
 * Scans /proc/meminfo entry by entry for one name and turns its kilobytes into bytes.
 */
#include "hosts/sdl/mem_available.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {
constexpr int64_t MaxFreeMemory = 2147483647;
}  // namespace

int64_t MemAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  int64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> name >> kilobytes) {
    // Skips the unit, which some lines lack.
    std::getline(meminfo, unit);
    if (name == "MemAvailable:") return std::min(kilobytes * 1024, MaxFreeMemory);
  }
  return 0;
}
