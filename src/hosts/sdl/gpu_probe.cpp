#include "hosts/sdl/software_gl.h"

#include <string>

bool IsSoftwareGlRenderer(const char* name) {
  if (name == nullptr) return true;
  static const char* const Markers[] = {"llvmpipe", "softpipe", "swrast", "software",
                                        "gdi generic"};
  std::string lower;
  for (const char* p = name; *p != '\0'; ++p) {
    const char c = *p;
    lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  for (const char* marker : Markers) {
    if (lower.find(marker) != std::string::npos) return true;
  }
  return false;
}
