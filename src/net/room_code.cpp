#include "net/room_code.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <unistd.h>
#else
#include <sys/random.h>
#endif

namespace {

// Crockford's base 32: no I, L or O to be misread as 1 or 0, no U to spell words by chance.
constexpr std::string_view Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int BitsPerSymbol = 5;

// count symbols of the first count * 5 bits of bytes, the first bit the highest of bytes[0].
std::string SymbolsOf(const uint8_t* bytes, int count) {
  std::string symbols;
  for (int i = 0; i < count; ++i) {
    unsigned value = 0;
    for (int b = 0; b < BitsPerSymbol; ++b) {
      const int bit = i * BitsPerSymbol + b;
      value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    symbols += Alphabet[value];
  }
  return symbols;
}

void FillRandom(uint8_t* bytes, size_t size) {
#ifdef __EMSCRIPTEN__
  // Emscripten answers getentropy from crypto.getRandomValues; it gives at most 256 at once,
  // more than any code needs.
  if (getentropy(bytes, size) == 0) return;
#else
  size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  if (done == size) return;
#endif
  // A room anyone could guess would let strangers into the match: better no match at all.
  std::fputs("DUVO: the machine's random source gave nothing for a room's code\n", stderr);
  std::abort();
}

// The canonical symbol of a typed character, 0 for one that is not a symbol (U among them).
char CanonicalSymbol(char typed) {
  char c = typed >= 'a' && typed <= 'z' ? static_cast<char>(typed - 'a' + 'A') : typed;
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  return IsCodeSymbol(c) ? c : 0;
}

}  // namespace

bool IsCodeSymbol(char c) {
  return c != 0 && Alphabet.find(c) != std::string_view::npos;
}

std::string RoomCodeOf(const std::array<uint8_t, 8>& random) {
  return SymbolsOf(random.data(), RoomCodeChars);
}

std::string RandomCodeSymbols(int count) {
  std::vector<uint8_t> bytes(static_cast<size_t>((count * BitsPerSymbol + 7) / 8));
  FillRandom(bytes.data(), bytes.size());
  return SymbolsOf(bytes.data(), count);
}

std::string NewRoomCode() {
  return RandomCodeSymbols(RoomCodeChars);
}

std::optional<std::string> ParseRoomCode(std::string_view typed) {
  std::string code;
  for (const char c : typed) {
    if (c == ' ' || c == '-') continue;
    const char symbol = CanonicalSymbol(c);
    if (symbol == 0 || code.size() == RoomCodeChars) return std::nullopt;
    code += symbol;
  }
  if (code.size() != RoomCodeChars) return std::nullopt;
  return code;
}

std::string ShownRoomCode(const std::string& code) {
  const size_t half = code.size() / 2;
  return code.substr(0, half) + "-" + code.substr(half);
}
