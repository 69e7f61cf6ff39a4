// Names and printouts for the cases of parameterised tests. Without them GoogleTest names a case
// by its index or by its raw bytes, and bytes of padding or of pointers differ from build to
// build, so that a test could not be picked out by name nor followed from run to run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// The name of a case that carries one.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.Name;
}

// A number as a piece of a test name, which may hold only letters, digits and underscores.
inline std::string NamePart(long long n) {
  return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// Bytes in quotes, those outside printable ASCII as \xNN, so that a printout shows every byte.
inline std::string Quoted(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 0x0F];
    }
  }
  return out + "\"";
}
