/*
 * Writes and reads the two kinds of match message, the owner's stream batches and the guest's key
 * lines. Both readers work alike: they bound the length, split the line at spaces, check the field
 * count, word and version, and then read field by field, leaving at the first fault with a short
 * reason. Writers and readers share the constants below, so a change of format has to be made on
 * both sides.
 */
#include "net/match_wire.h"

#include "net/room_code.h"

namespace {

constexpr std::string_view StreamWord = "duvo-match";
constexpr std::string_view GuestWord = "duvo-keys";
constexpr std::string_view Version = "1";
constexpr size_t StreamFields = 4;
constexpr size_t GuestFields = 8;
// "duvo-match 1 " and two numbers of 16 digits with a space between, and room to spare.
constexpr size_t MaxStreamHeaderBytes = 64;
// 2^53: as far as the page's numbers hold every whole number, so both ends read the same.
constexpr int64_t NumberLimit = int64_t{1} << 53;
constexpr size_t MaxNumberDigits = 16;
constexpr std::string_view HexDigits = "0123456789abcdef";

// Each single space separates, so "a  b" gives three fields with an empty one in the middle; a
// doubled space therefore upsets the field count instead of being skipped.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    // For the last field space is npos, and the huge length left after subtracting start is cut by
    // substr to the rest of the line.
    fields.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) return fields;
    start = space + 1;
  }
}

// A number as the writer writes it: digits only, no sign, no leading zero, below 2^53.
std::optional<int64_t> NumberOf(std::string_view field) {
  // At most 16 digits keep the sum below 10^16, far inside int64_t, so the limit can wait until
  // after the loop. 2^53 itself has 16 digits, so the length alone would let larger numbers
  // through.
  if (field.empty() || field.size() > MaxNumberDigits) return std::nullopt;
  if (field.size() > 1 && field[0] == '0') return std::nullopt;
  int64_t value = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value >= NumberLimit) return std::nullopt;
  return value;
}

// Leaves value as it was when the field is refused.
bool ReadNumber(std::string_view field, int64_t& value) {
  const std::optional<int64_t> n = NumberOf(field);
  if (n) value = *n;
  return n.has_value();
}

bool IsToken(std::string_view field) {
  if (field.size() != GuestTokenChars) return false;
  for (const char c : field)
    if (!IsCodeSymbol(c)) return false;
  return true;
}

// No keys must be written as "-"; an empty field is refused, as are an odd length and uppercase
// hex. "4b00" gives the two bytes 75 and 0.
std::optional<std::vector<uint8_t>> KeysOf(std::string_view field) {
  std::vector<uint8_t> keys;
  if (field == "-") return keys;
  if (field.empty() || field.size() % 2 != 0) return std::nullopt;
  for (size_t i = 0; i < field.size(); i += 2) {
    const size_t high = HexDigits.find(field[i]);
    const size_t low = HexDigits.find(field[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    keys.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return keys;
}

// std::nullopt_t converts to either reader's optional, so one helper serves both.
std::nullopt_t Refused(std::string& why, const char* fault) {
  why = fault;
  return std::nullopt;
}

}  // namespace

std::string StreamMessageText(const StreamMessage& message) {
  std::string text(StreamWord);
  text += " " + std::string(Version) + " " + std::to_string(message.OwnerMs) + " " +
          std::to_string(message.GuestSeq) + "\n";
  return text + message.Text;
}

std::optional<StreamMessage> ParseStreamMessage(std::string_view bytes, std::string& why) {
  why.clear();
  if (bytes.size() > MaxStreamMessageBytes) return Refused(why, "too long");
  // The newline is sought in the first 65 bytes only, so a large batch without a header is not
  // searched through. Later newlines belong to the recording text, which is passed on unchecked
  // for the parser to judge.
  const size_t end = bytes.substr(0, MaxStreamHeaderBytes + 1).find('\n');
  if (end == std::string_view::npos) return Refused(why, "no header line");
  const std::vector<std::string_view> fields = Fields(bytes.substr(0, end));
  if (fields.size() != StreamFields || fields[0] != StreamWord)
    return Refused(why, "not a match message");
  if (fields[1] != Version) return Refused(why, "another version");
  StreamMessage message;
  if (!ReadNumber(fields[2], message.OwnerMs)) return Refused(why, "bad owner time");
  if (!ReadNumber(fields[3], message.GuestSeq)) return Refused(why, "bad guest sequence");
  message.Text = std::string(bytes.substr(end + 1));
  return message;
}

// The limits are not enforced here: a caller that puts in more than MaxGuestKeys bytes gets a line
// that ParseGuestMessage refuses. With 64 bytes the keys take 128 characters, and the whole line
// stays well under 512.
std::string GuestMessageText(const GuestMessage& message) {
  std::string keys;
  for (const uint8_t key : message.Keys) {
    keys += HexDigits[key >> 4];
    keys += HexDigits[key & 15];
  }
  if (keys.empty()) keys = "-";
  std::string text(GuestWord);
  text += " " + std::string(Version) + " " + message.Token + " " + std::to_string(message.Seq) +
          " " + std::to_string(message.EchoOwnerMs) + " " + std::to_string(message.HeldMs) + " " +
          (message.BothShifts ? "1" : "0") + " " + keys;
  return text;
}

std::optional<GuestMessage> ParseGuestMessage(std::string_view bytes, std::string& why) {
  why.clear();
  if (bytes.size() > MaxGuestMessageBytes) return Refused(why, "too long");
  const std::vector<std::string_view> fields = Fields(bytes);
  if (fields.size() != GuestFields || fields[0] != GuestWord)
    return Refused(why, "not a key message");
  if (fields[1] != Version) return Refused(why, "another version");
  GuestMessage message;
  if (!IsToken(fields[2])) return Refused(why, "bad token");
  message.Token = std::string(fields[2]);
  if (!ReadNumber(fields[3], message.Seq)) return Refused(why, "bad sequence");
  if (!ReadNumber(fields[4], message.EchoOwnerMs)) return Refused(why, "bad echo");
  if (!ReadNumber(fields[5], message.HeldMs)) return Refused(why, "bad held time");
  if (fields[6] != "0" && fields[6] != "1") return Refused(why, "bad shifts");
  message.BothShifts = fields[6] == "1";
  std::optional<std::vector<uint8_t>> keys = KeysOf(fields[7]);
  if (!keys) return Refused(why, "bad keys");
  // Counted in bytes, not strokes: an extended key takes two of the 64.
  if (keys->size() > MaxGuestKeys) return Refused(why, "too many keys");
  message.Keys = std::move(*keys);
  return message;
}

std::string NewGuestToken() {
  return RandomCodeSymbols(static_cast<int>(GuestTokenChars));
}
