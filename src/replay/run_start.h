// What the game starts from besides the host's answers: a replay, or a match followed from the
// network, starts from the recorded one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunStart {
  std::optional<uint32_t> Seed;
  bool Vga = true;
  std::vector<std::string> Arguments;
};
