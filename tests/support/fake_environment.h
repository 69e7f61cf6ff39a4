// An environment of the test's own making, for the code that takes a lookup of variables in place
// of getenv: the program's own environment stays out of the test.
#pragma once

#include <map>
#include <string>

using Environment = std::map<std::string, std::string>;

// A lookup into env as getenv answers: nullptr for a name that is not set. env must outlive it.
inline auto LookupIn(const Environment& env) {
  return [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}
