// The owner's side of a match over a fake server and a fake machine: which side's keys reach the
// game, when the owner's own keys come, that a stroke is never parted, that hostile messages
// change nothing, what the room's stream carries and the statuses shown.
#include "net/match_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "net/guest_gate.h"
#include "net/key_sides.h"
#include "net/match_status.h"
#include "net/match_wire.h"
#include "replay/recorder.h"
#include "replay/recording_parser.h"
#include "replay/replay_stage.h"
#include "support/case_names.h"
#include "support/fake_host.h"

namespace {

const std::string GuestToken(GuestTokenChars, 'A');
const std::string StrangerToken(GuestTokenChars, 'B');
constexpr int WakeFd = 7;
const std::string Room = "7K2QXM9P3T";

// The server: guest messages arrive when the machine's clock reaches their time.
class FakeLink : public MatchLink {
 public:
  explicit FakeLink(const int64_t& clockMs) : clockMs_(clockMs) {}

  std::vector<std::string> Published;
  bool Up = true;
  // Stays 0 in these tests, so the count printed at shutdown comes from messages that the link did
  // hand over.
  int64_t RefusedHere = 0;

  // Queue messages in the order of their times: Take looks at the front alone, so one due earlier
  // but queued later waits behind the one before it.
  void Arrive(int64_t atMs, std::string bytes) { coming_.push_back({atMs, std::move(bytes)}); }
  void PublishToStream(const std::string& message) override { Published.push_back(message); }
  void PublishKeys(const std::string&) override { ADD_FAILURE() << "the owner sends no keys"; }
  std::vector<std::string> Take() override {
    std::vector<std::string> taken;
    while (!coming_.empty() && coming_.front().first <= clockMs_) {
      taken.push_back(coming_.front().second);
      coming_.pop_front();
    }
    return taken;
  }
  bool Connected() const override { return Up; }
  // The leading :: is needed, since inside the class the plain name means this method and not the
  // constant.
  int WakeFd() const override { return ::WakeFd; }
  int64_t Dropped() const override { return RefusedHere; }

 private:
  const int64_t& clockMs_;
  std::deque<std::pair<int64_t, std::string>> coming_;
};

// The owner's machine, a stage for a recorder too.
class OwnerMachine : public FakeHost, public ReplayStage {
 public:
  int WokenOn = -1;
  std::vector<std::string> Statuses;
  int Shutdowns = 0;

  void AlsoWakeOn(int fd) override { WokenOn = fd; }
  void ShowMatchStatus(const std::string& status) override { Statuses.push_back(status); }
  void Shutdown() override { ++Shutdowns; }
  ReplayStage* Stage() override { return this; }
  int64_t RunMs() override { return Ms; }
  int TickMs() const override { return 1; }
  void Reached(Call, bool, int64_t) override {}
};

// Player 1 plays with a, s and d (bound in upper case, as the game keeps letters, and typed in
// lower case, as people type), player 2 with the cursor keys; F2 is nobody's.
const PcKey OwnersLeft{'a', 0};
const PcKey OwnersRight{'d', 0};
const PcKey GuestsLeft{ExtendedKey, ScanLeft};
const PcKey GuestsRight{ExtendedKey, ScanRight};
const PcKey Nobodys{ExtendedKey, ScanF1 + 1};

PadTargets Screen(PadContext context, int nameOf = 0) {
  PadTargets targets;
  targets.Context = context;
  targets.NameOf = nameOf;
  targets.Players[0][0] = PcKey{'A', 0};
  targets.Players[0][1] = PcKey{'S', 0};
  targets.Players[0][2] = PcKey{'D', 0};
  targets.Players[1][0] = GuestsLeft;
  targets.Players[1][1] = PcKey{ExtendedKey, ScanUp};
  targets.Players[1][2] = GuestsRight;
  return targets;
}

// A stroke as the game reads it: 'a' is the one byte 'a', the left arrow is the two bytes
// ExtendedKey and ScanLeft, which belong together.
std::vector<uint8_t> Bytes(const PcKey& stroke) {
  if (stroke.Character == ExtendedKey) return {ExtendedKey, stroke.Scan};
  return {stroke.Character};
}

StreamMessage Parsed(const std::string& bytes) {
  std::string why;
  const std::optional<StreamMessage> message = ParseStreamMessage(bytes, why);
  EXPECT_TRUE(message) << why;
  return message.value_or(StreamMessage{});
}

struct Match {
  // The machine is made first, since the link and the clock both read its Ms. Its ownership goes
  // into OwnMatch; the raw pointer stays behind so that tests can type on the machine and look at
  // it, and does not keep it alive.
  explicit Match(bool fairKeys = false, const PadTargets& targets = Screen(PadContext::Title)) {
    auto owned = std::make_unique<OwnerMachine>();
    Machine = owned.get();
    Link = std::make_shared<FakeLink>(Machine->Ms);
    OwnedMatch match =
        OwnMatch(std::move(owned), Link, Room, fairKeys, [m = Machine] { return m->Ms; });
    Keyboard = std::move(match.Keyboard);
    Stream = std::move(match.Stream);
    Keyboard->SetPadTargets(targets);
  }

  // The guest's next message, arriving afterMs from now.
  void Guest(std::vector<uint8_t> keys, int64_t afterMs = 0, bool shifts = false,
             int64_t echoMs = 0) {
    GuestMessage m;
    m.Token = GuestToken;
    // Numbers start at 1 and rise by one whatever the arrival time, so in a fresh match
    // SeatGuest's message is 1 and the next is 2.
    m.Seq = ++guestSeq;
    m.EchoOwnerMs = echoMs;
    m.BothShifts = shifts;
    m.Keys = std::move(keys);
    Link->Arrive(Machine->Ms + afterMs, GuestMessageText(m));
  }

  // A guest seated whose echo of the owner's first message gives a round trip of tripMs.
  void SeatGuest(int64_t tripMs) {
    // The first poll makes the owner publish, and the time in that message is what a guest echoes.
    // If it was sent at 100 and tripMs is 40, the clock is set to 140 and the guest echoes 100, so
    // the last poll takes the message and finds 140 - 100 = 40. Call this on a fresh match: it
    // looks at the first message published.
    Keyboard->KeyWaiting();
    const int64_t sentMs = Parsed(Link->Published.front()).OwnerMs;
    Machine->Ms = sentMs + tripMs;
    Guest({}, 0, false, sentMs);
    Keyboard->KeyWaiting();
  }

  // Every byte the game finds as it polls, until polls in a row find nothing.
  std::vector<uint8_t> Drain(int quietPolls = 300) {
    std::vector<uint8_t> read;
    // A byte sets the count back to 0. Polling moves the fake clock on, so the quiet polls also
    // give held keys and messages due some milliseconds ahead the time to come; with a small count
    // they would be missed.
    for (int quiet = 0; quiet < quietPolls;) {
      if (Keyboard->KeyWaiting()) {
        read.push_back(Keyboard->ReadKey());
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return read;
  }

  OwnerMachine* Machine;
  std::shared_ptr<FakeLink> Link;
  std::unique_ptr<Host> Keyboard;
  std::unique_ptr<RecordingSink> Stream;
  int64_t guestSeq = 0;
};

struct SideCase {
  const char* Name;
  PadTargets Targets;
  MatchSide Side;
  PcKey Stroke;
  bool Reaches;
};

void PrintTo(const SideCase& c, std::ostream* os) {
  *os << c.Name;
}

class KeySide : public testing::TestWithParam<SideCase> {};

TEST_P(KeySide, AStrokeReachesTheGameOnlyWhereItsSideActs) {
  const SideCase& c = GetParam();
  Match match(false, c.Targets);
  if (c.Side == MatchSide::Guest) {
    match.Guest(Bytes(c.Stroke));
  } else {
    match.Guest({});  // a guest is there and types nothing
    for (const uint8_t b : Bytes(c.Stroke)) match.Machine->Keys.push_back(b);
  }
  // A refused stroke must leave nothing behind, not even the first byte of an extended one, so the
  // expected result is all its bytes or none.
  EXPECT_EQ(match.Drain(), c.Reaches ? Bytes(c.Stroke) : std::vector<uint8_t>{});
}

// Two cases traced: the guest's 'a' in a game is player 1's bound 'A' in lower case, so nothing is
// read; F2 is bound by neither player, so the guest's stroke comes through with both its bytes.
INSTANTIATE_TEST_SUITE_P(
    Sides, KeySide,
    testing::Values(
        SideCase{"GuestMovesPlayer2", Screen(PadContext::Game), MatchSide::Guest, GuestsLeft, true},
        SideCase{"GuestCannotMovePlayer1", Screen(PadContext::Game), MatchSide::Guest, OwnersLeft,
                 false},
        SideCase{"OwnerMovesPlayer1", Screen(PadContext::Game), MatchSide::Owner, OwnersRight,
                 true},
        SideCase{"OwnersPlayer2KeysDoNothing", Screen(PadContext::Game), MatchSide::Owner,
                 GuestsRight, false},
        SideCase{"GuestsSharedKeyActs", Screen(PadContext::Game), MatchSide::Guest, Nobodys, true},
        SideCase{"OwnerCannotTypeTheGuestsName", Screen(PadContext::Name, 2), MatchSide::Owner,
                 PcKey{'k', 0}, false},
        SideCase{"GuestTypesItsName", Screen(PadContext::Name, 2), MatchSide::Guest, PcKey{'k', 0},
                 true},
        SideCase{"GuestCannotTypeTheOwnersName", Screen(PadContext::Name, 1), MatchSide::Guest,
                 PcKey{'k', 0}, false},
        SideCase{"GuestStartsFromTheTitle", Screen(PadContext::Title), MatchSide::Guest,
                 PcKey{KeyEnter, 0}, true}),
    CaseName<SideCase>);

TEST(OwnerKeyboard, TakesTheScreenOfTheLatestPadTargets) {
  Match match(false, Screen(PadContext::Title));
  match.Keyboard->SetPadTargets(Screen(PadContext::Game));
  // On the title this 'a' would have come through, so an empty result shows that the second call
  // took the place of the first.
  match.Guest(Bytes(OwnersLeft));
  EXPECT_TRUE(match.Drain().empty());
  EXPECT_EQ(match.Machine->Pads, Screen(PadContext::Game));  // passed on to the machine
}

struct DelayCase {
  const char* Name;
  bool FairKeys;
  std::optional<int64_t> TripMs;  // none: no guest has come
  int64_t HeldMs;
};

void PrintTo(const DelayCase& c, std::ostream* os) {
  *os << c.Name;
}

class OwnKeyDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(OwnKeyDelay, HoldsTheOwnersKeyByHalfTheRoundTripWhenFair) {
  const DelayCase& c = GetParam();
  Match match(c.FairKeys);
  if (c.TripMs) match.SeatGuest(*c.TripMs);
  match.Machine->Type("a");
  const int64_t typedMs = match.Machine->Ms;
  int polls = 0;
  while (!match.Keyboard->KeyWaiting()) ASSERT_LT(++polls, 1000);
  // The hold is exact: a round trip of 40 gives 20, and without fair keys or without a guest the
  // first poll finds the key with the clock unmoved.
  EXPECT_EQ(match.Machine->Ms - typedMs, c.HeldMs);
  EXPECT_EQ(match.Keyboard->ReadKey(), 'a');
}

INSTANTIATE_TEST_SUITE_P(Fairness, OwnKeyDelay,
                         testing::Values(DelayCase{"HalfTheRoundTrip", true, 40, 20},
                                         DelayCase{"OffWithoutFairKeys", false, 40, 0},
                                         DelayCase{"NoneBeforeAGuest", true, std::nullopt, 0}),
                         CaseName<DelayCase>);

TEST(OwnerKeyboard, NoDelayOnceTheGuestHasGone) {
  Match match(true);
  match.SeatGuest(40);
  // The guest's last message is now old enough for its seat to be free, so the 20 ms that its trip
  // of 40 called for no longer apply and one poll is enough.
  match.Machine->Ms += GuestGate::SeatFreedAfterMs;
  match.Machine->Type("a");
  EXPECT_TRUE(match.Keyboard->KeyWaiting());
}

// The read that waits: the guest's key that comes meanwhile is due first and goes first, and the
// owner's comes as soon as it is due.
TEST(OwnerKeyboard, ReadKeyWaitsForTheHeldKeyAndGivesTheGuestsMeanwhile) {
  Match match(true);
  match.SeatGuest(40);
  match.Machine->Type("a");
  const int64_t typedMs = match.Machine->Ms;
  // The owner's 'a' is held until 20 ms after typing and this key arrives at 5, so it overtakes.
  // The wait for 'a' then has to end between 20 and 22, the last 2 leaving room for the clock's
  // steps.
  match.Guest({'b'}, 5);
  EXPECT_EQ(match.Keyboard->ReadKey(), 'b');
  EXPECT_LT(match.Machine->Ms - typedMs, 20);
  EXPECT_EQ(match.Keyboard->ReadKey(), 'a');
  EXPECT_GE(match.Machine->Ms - typedMs, 20);
  EXPECT_LE(match.Machine->Ms - typedMs, 22);
}

TEST(OwnerKeyboard, KeepsEachSidesStrokesInOrder) {
  Match match;
  match.Guest({'1', '2', '3'});
  match.Machine->Type("xyz");
  const std::vector<uint8_t> read = match.Drain();
  std::vector<uint8_t> guests, owners;
  // The digits lie below 'x', which is enough to sort the bytes by side. How the two sides mix is
  // left open; the order within one side is not.
  for (const uint8_t b : read) (b >= 'x' ? owners : guests).push_back(b);
  EXPECT_EQ(guests, (std::vector<uint8_t>{'1', '2', '3'}));
  EXPECT_EQ(owners, (std::vector<uint8_t>{'x', 'y', 'z'}));
}

// Both sides' extended strokes at once, a guest's stroke that arrives between the two bytes of the
// owner's, and one parted across two messages of a long burst.
TEST(OwnerKeyboard, NeverPartsAStroke) {
  Match both;
  both.Guest(Bytes(GuestsLeft));
  both.Machine->Extended(ScanRight);
  const std::vector<uint8_t> read = both.Drain();
  const std::vector<uint8_t> guestFirst{ExtendedKey, ScanLeft, ExtendedKey, ScanRight};
  const std::vector<uint8_t> ownerFirst{ExtendedKey, ScanRight, ExtendedKey, ScanLeft};
  // Either side may go first. What fails is a mix such as ExtendedKey, ExtendedKey, ScanLeft,
  // ScanRight, where the game would take the second lead byte for a scan code.
  EXPECT_TRUE(read == guestFirst || read == ownerFirst);

  Match between;
  between.Machine->Extended(ScanDown);
  EXPECT_EQ(between.Keyboard->ReadKey(), ExtendedKey);
  between.Guest({'g'});
  // The owner's second byte is still owed, so it goes out before the guest's key, though that one
  // has arrived.
  EXPECT_TRUE(between.Keyboard->KeyWaiting());
  EXPECT_EQ(between.Keyboard->ReadKey(), ScanDown);
  EXPECT_EQ(between.Keyboard->ReadKey(), 'g');

  Match parted;
  // This message ends on the first half of a stroke. The scan code leads the next one, 1 ms later,
  // and has to join it with nothing in between.
  parted.Guest({'q', ExtendedKey});
  parted.Guest({ScanUp, 'r'}, 1);
  EXPECT_EQ(parted.Drain(), (std::vector<uint8_t>{'q', ExtendedKey, ScanUp, 'r'}));
}

// The same match with messages of others or of nonsense between the guest's: the game reads the
// same, the machine's Shift keys and the round trip are the seated guest's, and each is counted.
struct Hostile {
  const char* Name;
  std::string Bytes;
};

void PrintTo(const Hostile& c, std::ostream* os) {
  *os << c.Name;
}

std::string Message(const std::string& token, int64_t seq, bool shifts, std::vector<uint8_t> keys) {
  GuestMessage m;
  m.Token = token;
  m.Seq = seq;
  m.BothShifts = shifts;
  m.Keys = std::move(keys);
  return GuestMessageText(m);
}

class HostileMessage : public testing::TestWithParam<Hostile> {};

TEST_P(HostileMessage, ChangesNothingAndIsCounted) {
  struct Seen {
    std::vector<uint8_t> Read;
    bool Shifts;
    std::vector<std::string> Statuses;
  };
  // Plays the match once and gives back what was seen; a null pointer leaves the extra message
  // out. The two runs are otherwise the same, on a fake clock, so a difference comes from that
  // message.
  const auto play = [](const std::string* hostile) {
    Match match(true, Screen(PadContext::Game));
    match.SeatGuest(30);
    match.Guest(Bytes(GuestsLeft), 10);
    // Falls between the guest's strokes at 10 and 14. SeatGuest used number 1 and the stroke at 10
    // has number 2, so the Replayed case, which is number 2 again, comes after its number was
    // used.
    if (hostile) match.Link->Arrive(match.Machine->Ms + 12, *hostile);
    match.Guest(Bytes(GuestsRight), 14);
    match.Machine->Type("a");
    // Braces evaluate from left to right: the drain has run through before the Shift keys and the
    // statuses are looked at.
    Seen seen{match.Drain(), match.Keyboard->BothShiftsHeld(), match.Machine->Statuses};
    testing::internal::CaptureStderr();
    match.Keyboard->Shutdown();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(match.Machine->Shutdowns, 1);
    return std::make_pair(seen, err);
  };
  const auto [honest, honestErr] = play(nullptr);
  const auto [attacked, attackedErr] = play(&GetParam().Bytes);
  EXPECT_EQ(attacked.Read, honest.Read);
  EXPECT_EQ(attacked.Shifts, honest.Shifts);
  EXPECT_EQ(attacked.Statuses, honest.Statuses);
  EXPECT_EQ(honestErr, "");
  EXPECT_EQ(attackedErr.rfind("duvo: dropped from the network: 1 ", 0), 0u) << attackedErr;
  EXPECT_EQ(std::count(attackedErr.begin(), attackedErr.end(), '\n'), 1);
  EXPECT_EQ(attackedErr.back(), '\n');
}

// The first stranger's message has a much higher number than the guest's, and the oversized one is
// well formed but padded past the limit. The garbage gives its length, since the zero byte inside
// would otherwise end it.
INSTANTIATE_TEST_SUITE_P(
    Messages, HostileMessage,
    testing::Values(
        Hostile{"Stranger", Message(StrangerToken, 50, true, Bytes(OwnersLeft))},
        Hostile{"StrangerMovingPlayer2", Message(StrangerToken, 1, false, Bytes(GuestsRight))},
        Hostile{"Replayed", Message(GuestToken, 2, true, Bytes(GuestsRight))},
        Hostile{"Oversized",
                Message(GuestToken, 99, true, {}) + std::string(MaxGuestMessageBytes, ' ')},
        Hostile{"Garbage", std::string("\xff\x00 duvo-keys", 13)}, Hostile{"Empty", ""},
        Hostile{"StreamMessageOnTheKeySubject", StreamMessageText(StreamMessage{1, 2, "x"})}),
    CaseName<Hostile>);

TEST(OwnerKeyboard, AFloodOfTheGuestsKeysLosesNoneOfTheOwners) {
  Match match;
  for (int m = 0; m < 20; ++m) match.Guest(std::vector<uint8_t>(MaxGuestKeys, 'g'), m);
  match.Machine->Type("xyz");
  const std::vector<uint8_t> read = match.Drain();
  const auto guests = std::count(read.begin(), read.end(), 'g');
  // The guest offers 20 * MaxGuestKeys keys within 20 ms; some must come through, at most KeyBurst
  // of them. The owner's three do not count against that limit.
  EXPECT_LE(guests, GuestGate::KeyBurst);
  EXPECT_GT(guests, 0);
  std::vector<uint8_t> owners;
  std::copy_if(read.begin(), read.end(), std::back_inserter(owners),
               [](uint8_t b) { return b != 'g'; });
  EXPECT_EQ(owners, (std::vector<uint8_t>{'x', 'y', 'z'}));
}

struct ShiftCase {
  const char* Name;
  bool Machine;
  bool Guest;
  int64_t GuestSilentMs;
  bool Held;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
  *os << c.Name;
}

class Shifts : public testing::TestWithParam<ShiftCase> {};

TEST_P(Shifts, AreTheMachinesOrTheSeatedGuests) {
  const ShiftCase& c = GetParam();
  Match match;
  match.Machine->ShiftsHeld = c.Machine;
  match.Guest({}, 0, c.Guest);
  // The poll is what takes the guest's message in. Its Shift state then holds until the silence
  // added below is long enough to free the seat.
  match.Keyboard->KeyWaiting();
  match.Machine->Ms += c.GuestSilentMs;
  EXPECT_EQ(match.Keyboard->BothShiftsHeld(), c.Held);
}

INSTANTIATE_TEST_SUITE_P(OwnerKeyboard, Shifts,
                         testing::Values(ShiftCase{"Neither", false, false, 0, false},
                                         ShiftCase{"TheMachines", true, false, 0, true},
                                         ShiftCase{"TheGuests", false, true, 0, true},
                                         ShiftCase{"AGoneGuests", false, true,
                                                   GuestGate::SeatFreedAfterMs, false}),
                         CaseName<ShiftCase>);

// The statuses as the match goes: waiting, the guest with its round trip, the server gone, the
// guest gone; each once, when it changes.
TEST(OwnerKeyboard, ShowsTheStatusWheneverItChanges) {
  Match match;
  EXPECT_EQ(match.Machine->WokenOn, WakeFd);
  MatchState state;
  state.Room = Room;
  // The expected texts are built with MatchStatusText, so new wording does not break this test;
  // what it checks is the order and that nothing is repeated.
  const std::string waiting = MatchStatusText(state);
  match.SeatGuest(30);
  state.PeerThere = true;
  state.RoundTripMs = 30;
  const std::string seated = MatchStatusText(state);
  match.Drain();
  match.Link->Up = false;
  // Calls other than key polls notice a change too: the time of day here, the Shift keys below.
  match.Keyboard->GetTimeOfDay();
  state.Connected = false;
  const std::string lost = MatchStatusText(state);
  match.Link->Up = true;
  match.Keyboard->GetTimeOfDay();
  match.Machine->Ms += GuestGate::SeatFreedAfterMs;
  match.Keyboard->BothShiftsHeld();
  EXPECT_EQ(match.Machine->Statuses,
            (std::vector<std::string>{waiting, seated, lost, seated, waiting}));
}

// What the recorder above the keyboard writes goes onto the stream: the header at the first look,
// a key's entry at the game's next call, and with them the last guest message taken.
TEST(OwnerStream, PublishesAKeyAtTheNextCall) {
  Match match;
  RecordingHeader header;
  header.Build = "test";
  header.TickMs = 1;
  // The recorder takes over the keyboard and the stream, so from here both members of match are
  // empty and the game's calls go through recorder. Guest still works, since it needs the link and
  // the machine alone.
  std::unique_ptr<Host> recorder = MakeRecorder(std::move(match.Keyboard), *match.Machine, header,
                                                std::move(match.Stream), "room " + Room);
  match.Guest({}, 0);
  match.Guest({}, 0);
  ASSERT_FALSE(recorder->KeyWaiting());
  ASSERT_EQ(match.Link->Published.size(), 1u);  // the header
  match.Machine->Type("k");
  ASSERT_TRUE(recorder->KeyWaiting());
  EXPECT_EQ(recorder->ReadKey(), 'k');
  const size_t before = match.Link->Published.size();
  recorder->KeyWaiting();
  ASSERT_EQ(match.Link->Published.size(), before + 1);

  RecordingParser parser;
  for (const std::string& bytes : match.Link->Published) parser.Feed(Parsed(bytes).Text);
  RecordedEntry entry;
  ASSERT_EQ(parser.Next(entry), RecordingParser::Step::Begin);
  EXPECT_EQ(parser.Header().Build, "test");
  std::vector<RecordedEntry> entries;
  while (parser.Next(entry) == RecordingParser::Step::Entry) entries.push_back(entry);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().Type, RecordedEntry::Kind::Key);
  EXPECT_EQ(entries.back().Value, 'k');
  EXPECT_EQ(Parsed(match.Link->Published.back()).GuestSeq, 2);
}

TEST(OwnerStream, BeatsAfterASecondOfSilence) {
  Match match;
  match.Keyboard->KeyWaiting();
  ASSERT_EQ(match.Link->Published.size(), 1u);
  const int64_t firstMs = Parsed(match.Link->Published[0]).OwnerMs;
  while (match.Machine->Ms < firstMs + 1000) match.Keyboard->GetTimeOfDay();
  EXPECT_EQ(match.Link->Published.size(), 1u);
  match.Keyboard->GetTimeOfDay();
  ASSERT_EQ(match.Link->Published.size(), 2u);
  const StreamMessage beat = Parsed(match.Link->Published[1]);
  EXPECT_EQ(beat.Text, "");
  EXPECT_EQ(beat.OwnerMs, firstMs + 1000);
  // A flush counts as a word too: the next beat is a second after it.
  match.Stream->Write("x\n");
  match.Stream->Flush();
  const int64_t flushedMs = match.Machine->Ms;
  while (match.Machine->Ms < flushedMs + 1000) match.Keyboard->KeyWaiting();
  // Counted from the start: the first message, the beat and the flush make 3, and the beat a
  // second after the flush is the 4th.
  EXPECT_EQ(match.Link->Published.size(), 3u);
  match.Keyboard->KeyWaiting();
  EXPECT_EQ(match.Link->Published.size(), 4u);
}

TEST(OwnerStream, CloseSendsTheRestAndABigBatchGoesInPieces) {
  Match match;
  const std::string line(1000, 'z');
  std::string batch;
  while (batch.size() < 3 * MaxStreamMessageBytes) batch += line + "\n";
  // The text alone is at least three times the limit for a whole message, and "end" comes on top,
  // so more than 3 messages are needed.
  match.Stream->Write(batch);
  match.Stream->Write("end\n");
  std::string error;
  // No Flush comes before this, so Close itself has to send what is left.
  EXPECT_TRUE(match.Stream->Close(error));
  std::string sent;
  for (const std::string& bytes : match.Link->Published) {
    EXPECT_LE(bytes.size(), MaxStreamMessageBytes);
    sent += Parsed(bytes).Text;
  }
  EXPECT_GT(match.Link->Published.size(), 3u);
  EXPECT_EQ(sent, batch + "end\n");
}

}  // namespace
