// The messages of a match on the wire, as text. The owner's stream carries the recording's text in
// batches, each behind a line of its own for the round trip; a guest's messages carry its input.
// Everything read here comes from the network: every field is bounded and anything else refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One message of the owner's stream: "duvo-match 1 OWNERMS GUESTSEQ\n" and then recording text
// (empty for a message that only says the owner is there).
struct StreamMessage {
  int64_t OwnerMs = 0;   // the owner's steady clock when it was sent
  int64_t GuestSeq = 0;  // the last guest message whose keys the owner had taken by then
  std::string Text;
};

// A guest's input: its keys in the order typed, whether both Shift keys are held, and what it
// echoes for the round trip. Sent when the guest types, and once a second besides, as one line
// without its end: "duvo-keys 1 TOKEN SEQ ECHOMS HELDMS SHIFTS KEYS", SHIFTS 0 or 1, KEYS the bytes
// in lowercase hex or "-" for none. Numbers on the wire are below 2^53, as the page holds them.
struct GuestMessage {
  std::string Token;        // the guest's own, random for each run: the owner takes one guest
  int64_t Seq = 0;          // rises by one with each message
  int64_t EchoOwnerMs = 0;  // OwnerMs of the newest stream message the guest had read
  int64_t HeldMs = 0;       // how long ago it had read it
  bool BothShifts = false;
  std::vector<uint8_t> Keys;  // bytes as the PC keyboard's buffer holds them
};

inline constexpr size_t MaxGuestMessageBytes = 512;
inline constexpr size_t MaxGuestKeys = 64;  // bytes
inline constexpr size_t GuestTokenChars = 16;
// The stream's messages are batches of recording text; the recording's own parser bounds its
// lines.
inline constexpr size_t MaxStreamMessageBytes = size_t{1} << 20;

std::string StreamMessageText(const StreamMessage& message);
// none with why (a few words) for anything that is not one.
std::optional<StreamMessage> ParseStreamMessage(std::string_view bytes, std::string& why);

std::string GuestMessageText(const GuestMessage& message);
std::optional<GuestMessage> ParseGuestMessage(std::string_view bytes, std::string& why);
// A new token from the machine's random source.
std::string NewGuestToken();
