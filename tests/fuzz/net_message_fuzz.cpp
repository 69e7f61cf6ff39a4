// What comes from the network on arbitrary bytes: a guest's message and a stream message are
// either refused or read into fields that write back to the same bytes; the owner's door never
// lets through more keys than its rate, nor a stranger's; and a stream of any messages, read as
// a recording, gives whole entries or stops with a line that says why, never more.
//
// The first byte of an input chooses what it is fed to; the rest, cut at each line feed, are the
// messages.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "net/guest_gate.h"
#include "net/live_entries.h"
#include "net/match_wire.h"

namespace {

std::vector<std::string> Messages(std::string_view bytes) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= bytes.size()) {
    const size_t end = std::min(bytes.find('\x1f', at), bytes.size());
    out.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

void ReadsBackTheSame(const std::string& bytes) {
  std::string why;
  if (const std::optional<GuestMessage> m = ParseGuestMessage(bytes, why)) {
    FUZZ_CHECK(m->Keys.size() <= MaxGuestKeys, bytes);
    FUZZ_CHECK(GuestMessageText(*m) == bytes, bytes);
  } else {
    FUZZ_CHECK(!why.empty(), bytes);
  }
  if (const std::optional<StreamMessage> s = ParseStreamMessage(bytes, why)) {
    FUZZ_CHECK(StreamMessageText(*s) == bytes, bytes);
  }
}

// However the messages come, the strokes let through stay within the burst and the rate.
void TheDoorHolds(const std::vector<std::string>& messages) {
  GuestGate gate;
  int64_t nowMs = 0;
  size_t keys = 0;
  for (const std::string& m : messages) {
    nowMs += static_cast<int64_t>(m.size() % 7) * 10;
    if (const std::optional<GuestMessage> admitted = gate.Admit(m, nowMs))
      keys += KeyStrokes(admitted->Keys);
  }
  const size_t most =
      GuestGate::KeyBurst + static_cast<size_t>(nowMs) * GuestGate::KeysPerSecond / 1000 + 1;
  FUZZ_CHECK(keys <= most, std::to_string(keys) + " strokes in " + std::to_string(nowMs) + " ms");
}

class QueueLink : public MatchLink {
 public:
  explicit QueueLink(std::vector<std::string> messages) : waiting_(std::move(messages)) {}
  void PublishToStream(const std::string&) override {}
  void PublishKeys(const std::string&) override {}
  std::vector<std::string> Take() override {
    std::vector<std::string> out;
    if (!waiting_.empty()) {
      out.push_back(waiting_.back());
      waiting_.pop_back();
    }
    return out;
  }
  bool Connected() const override { return true; }

 private:
  std::vector<std::string> waiting_;  // the next at the back
};

class ClockStage : public ReplayStage {
 public:
  explicit ClockStage(int64_t& nowMs) : nowMs_(nowMs) {}
  int64_t RunMs() override { return 0; }
  int TickMs() const override { return 0; }
  void Reached(Call, bool, int64_t) override {}
  void WaitForMore(int64_t ns) override { nowMs_ += ns / 1'000'000; }

 private:
  int64_t& nowMs_;
};

void TheStreamReadsOrStops(std::vector<std::string> messages) {
  // Each piece goes in a stream message of its own, so that the recording's parser sees it all.
  for (std::string& m : messages) m = StreamMessageText({0, 0, m + "\n"});
  std::vector<std::string> reversed(messages.rbegin(), messages.rend());
  auto link = std::make_shared<QueueLink>(std::move(reversed));
  int64_t nowMs = 0;
  ClockStage stage(nowMs);
  LiveEntries entries(link, MatchState{}, nullptr, [&nowMs] { return nowMs; }, {});
  // Every wait goes to the stage, which moves the clock on at once.
  entries.SetStage(&stage);
  std::string error;
  if (!entries.ReadHeader(1000, error)) {
    FUZZ_CHECK(!error.empty(), "a refused header says why");
    return;
  }
  uint64_t n = 0;
  bool ended = false;
  while (const RecordedEntry* e = entries.Next()) {
    FUZZ_CHECK(!ended, "an entry after the end");
    ended = e->Type == RecordedEntry::Kind::End;
    ++n;
  }
  FUZZ_CHECK(ended || !entries.Stopped().empty(), "entries that stop say why");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      ReadsBackTheSame(std::string(bytes));
      break;
    case 1:
      TheDoorHolds(Messages(bytes));
      break;
    default:
      TheStreamReadsOrStops(Messages(bytes));
      break;
  }
  return 0;
}
