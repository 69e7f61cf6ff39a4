// The native link against a real nats-server started from the committed configuration: the
// owner's stream read from its start by a follower who comes late, the rooms that cannot be
// opened or followed, what each of the server's users may do, the guest's bounds, and a server
// that goes away and comes back.
#include "hosts/nats/nats_link.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/match_wire.h"
#include "net/room_code.h"
#include "support/nats_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// What link gives until it has count messages or timeout has passed, woken by its WakeFd alone:
// a link that queued a message without making its fd readable would give nothing here.
std::vector<std::string> TakeUntil(MatchLink& link, size_t count,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  std::vector<std::string> taken;
  const auto until = Clock::now() + timeout;
  while (taken.size() < count && Clock::now() < until) {
    pollfd wake{link.WakeFd(), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (poll(&wake, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    for (std::string& message : link.Take()) taken.push_back(std::move(message));
  }
  return taken;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Each message's first line and size, for a failure's message: the batches are long.
std::string Summary(const std::vector<std::string>& messages) {
  std::string summary;
  for (const std::string& m : messages)
    summary += "[" + m.substr(0, m.find('\n')) + " " + std::to_string(m.size()) + "] ";
  return summary;
}

class NatsLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()) << server_.Problem(); }

  std::unique_ptr<MatchLink> Open(MatchRole role, const std::string& room) {
    const std::string url = role == MatchRole::Owner   ? server_.OwnerUrl()
                            : role == MatchRole::Guest ? server_.GuestUrl()
                                                       : server_.WatcherUrl();
    std::string error;
    auto link = OpenNatsLink(url, role, room, error);
    EXPECT_NE(link, nullptr) << error;
    return link;
  }

  std::string Address() const { return "nats://127.0.0.1:" + std::to_string(server_.Port()); }

  NatsServer server_;
  const std::string room_ = NewRoomCode();
};

// Batches of every size the owner sends: a word that it is there, a few lines, the longest line a
// recording has.
std::vector<std::string> Batches(const std::string& tag, int count) {
  std::vector<std::string> batches;
  for (int i = 0; i < count; ++i)
    batches.push_back(tag + std::to_string(i) + "\n" +
                      std::string(static_cast<size_t>(i * 997 % 4096), 'k'));
  batches.push_back(tag + "long\n" + std::string(87 * 1024, 'x'));
  return batches;
}

TEST_F(NatsLinkTest, LateFollowersReadTheStreamFromItsStartInOrderAndThenLive) {
  auto owner = Open(MatchRole::Owner, room_);
  ASSERT_NE(owner, nullptr);
  std::vector<std::string> published = Batches("before ", 40);
  for (const std::string& batch : published) owner->PublishToStream(batch);

  // The watcher comes after the guest's live batches and reads them from the stream as well.
  for (const MatchRole role : {MatchRole::Guest, MatchRole::Watcher}) {
    auto follower = Open(role, room_);
    ASSERT_NE(follower, nullptr);
    const std::vector<std::string> read = TakeUntil(*follower, published.size());
    EXPECT_TRUE(read == published) << Summary(read);
    const std::vector<std::string> live = Batches(role == MatchRole::Guest ? "live " : "later ", 5);
    for (const std::string& batch : live) owner->PublishToStream(batch);
    published.insert(published.end(), live.begin(), live.end());
    const std::vector<std::string> followed = TakeUntil(*follower, live.size());
    EXPECT_TRUE(followed == live) << Summary(followed);
    EXPECT_TRUE(follower->Connected());
    EXPECT_EQ(follower->Dropped(), 0);
  }
}

TEST_F(NatsLinkTest, AGuestsKeysReachTheOwnerAlone) {
  auto owner = Open(MatchRole::Owner, room_);
  ASSERT_NE(owner, nullptr);
  auto guest = Open(MatchRole::Guest, room_);
  auto watcher = Open(MatchRole::Watcher, room_);
  ASSERT_NE(guest, nullptr);
  ASSERT_NE(watcher, nullptr);
  // A watcher's link sends nothing, and nobody's keys land on the stream.
  watcher->PublishKeys("from the watcher");
  guest->PublishKeys("first");
  guest->PublishKeys("second");
  EXPECT_EQ(TakeUntil(*owner, 2), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(TakeUntil(*owner, 1, std::chrono::milliseconds(300)), std::vector<std::string>{});
  EXPECT_EQ(TakeUntil(*guest, 1, std::chrono::milliseconds(300)), std::vector<std::string>{});
}

TEST_F(NatsLinkTest, ARoomThatExistsIsTaken) {
  auto first = Open(MatchRole::Owner, room_);
  ASSERT_NE(first, nullptr);
  std::string error;
  EXPECT_EQ(OpenNatsLink(server_.OwnerUrl(), MatchRole::Owner, room_, error), nullptr);
  EXPECT_EQ(error, "room " + ShownRoomCode(room_) + " is taken");
  // Still taken once its owner has gone: the stream stays for late watchers.
  first.reset();
  error.clear();
  EXPECT_EQ(OpenNatsLink(server_.OwnerUrl(), MatchRole::Owner, room_, error), nullptr);
  EXPECT_EQ(error, "room " + ShownRoomCode(room_) + " is taken");
}

TEST_F(NatsLinkTest, NoMatchInARoomNobodyOpened) {
  for (const MatchRole role : {MatchRole::Guest, MatchRole::Watcher}) {
    const std::string url = role == MatchRole::Guest ? server_.GuestUrl() : server_.WatcherUrl();
    std::string error;
    EXPECT_EQ(OpenNatsLink(url, role, room_, error), nullptr);
    EXPECT_EQ(error, "no match in room " + ShownRoomCode(room_) + " on " + Address());
  }
}

TEST_F(NatsLinkTest, ErrorsShowTheAddressWithoutItsPassword) {
  struct Case {
    std::string name, url;
    MatchRole role;
    std::string shown;
  };
  const int closedPort = server_.Port();
  // Nobody listens on the server's port while it is stopped.
  server_.Stop();
  const std::string secret = "s3cret-Pa55";
  const std::vector<Case> cases = {
      {"owner", "nats://owner:" + secret + "@127.0.0.1:" + std::to_string(closedPort),
       MatchRole::Owner, "nats://127.0.0.1:" + std::to_string(closedPort)},
      {"guest", "nats://guest:" + secret + "@127.0.0.1:" + std::to_string(closedPort),
       MatchRole::Guest, "nats://127.0.0.1:" + std::to_string(closedPort)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(OpenNatsLink(c.url, c.role, room_, error), nullptr) << c.name;
    EXPECT_NE(error.find("at " + c.shown + ":"), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find(secret), std::string::npos) << c.name << ": " << error;
  }
  ASSERT_TRUE(server_.Start()) << server_.Problem();
  // A wrong password is refused with the address shown just as well.
  std::string error;
  EXPECT_EQ(OpenNatsLink("nats://owner:" + secret + "@127.0.0.1:" + std::to_string(closedPort),
                         MatchRole::Owner, room_, error),
            nullptr);
  EXPECT_NE(error.find(Address()), std::string::npos) << error;
  EXPECT_EQ(error.find(secret), std::string::npos) << error;
}

TEST_F(NatsLinkTest, OnlyTheCanonicalCodeNamesARoom) {
  for (const std::string& room :
       std::vector<std::string>{std::string("duvo.>"), room_ + ".x", std::string("*"),
                                ShownRoomCode(room_), std::string("")}) {
    std::string error;
    EXPECT_EQ(OpenNatsLink(server_.OwnerUrl(), MatchRole::Owner, room, error), nullptr) << room;
    EXPECT_FALSE(error.empty()) << room;
  }
}

TEST_F(NatsLinkTest, KeyMessagesAboveTheBoundAreDroppedAndCounted) {
  auto owner = Open(MatchRole::Owner, room_);
  auto guest = Open(MatchRole::Guest, room_);
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(guest, nullptr);
  struct Case {
    size_t bytes;
    bool arrives;
  };
  const Case cases[] = {{MaxGuestMessageBytes, true},
                        {MaxGuestMessageBytes + 1, false},
                        {1, true},
                        {64 * 1024, false}};
  std::vector<std::string> expected;
  int64_t dropped = 0;
  for (const Case& c : cases) {
    const std::string message(c.bytes, 'g');
    guest->PublishKeys(message);
    if (c.arrives)
      expected.push_back(message);
    else
      ++dropped;
  }
  guest->PublishKeys("last");
  expected.push_back("last");
  const std::vector<std::string> taken = TakeUntil(*owner, expected.size());
  EXPECT_TRUE(taken == expected) << Summary(taken);
  EXPECT_EQ(owner->Dropped(), dropped);
}

TEST_F(NatsLinkTest, TheLinksFollowOnWhenTheServerComesBack) {
  auto owner = Open(MatchRole::Owner, room_);
  ASSERT_NE(owner, nullptr);
  auto guest = Open(MatchRole::Guest, room_);
  ASSERT_NE(guest, nullptr);
  owner->PublishToStream("one");
  ASSERT_EQ(TakeUntil(*guest, 1), std::vector<std::string>{"one"});

  server_.Stop(true);
  EXPECT_TRUE(WaitFor([&] { return !owner->Connected() && !guest->Connected(); },
                      std::chrono::seconds(10)));
  // Published while the server is away: kept by the client and sent when it is back.
  owner->PublishToStream("two");
  ASSERT_TRUE(server_.Start()) << server_.Problem();
  const auto back = Clock::now();
  EXPECT_TRUE(
      WaitFor([&] { return owner->Connected() && guest->Connected(); }, std::chrono::seconds(10)));
  owner->PublishToStream("three");
  // Nothing twice, nothing lost, well within the 30 s a follower waits.
  EXPECT_EQ(TakeUntil(*guest, 2, std::chrono::seconds(20)),
            (std::vector<std::string>{"two", "three"}));
  EXPECT_LT(Clock::now() - back, std::chrono::seconds(20));
  guest->PublishKeys("keys again");
  EXPECT_EQ(TakeUntil(*owner, 1), std::vector<std::string>{"keys again"});
  std::printf(
      "Following on after the server came back took %lld ms\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count()));
}

// A server killed while batches were on their way to it loses those it had not stored. The owner
// sends them again, in their place, once it is back: a follower reading the stream from its start
// gets every batch once and in order, not the later ones after a hole.
TEST_F(NatsLinkTest, BatchesAKilledServerNeverStoredAreSentAgainInTheirPlace) {
  auto owner = Open(MatchRole::Owner, room_);
  ASSERT_NE(owner, nullptr);
  std::vector<std::string> published;
  for (int i = 0; i < 400; ++i)
    published.push_back("burst " + std::to_string(i) + "\n" + std::string(32 * 1024, 'b'));
  for (const std::string& batch : published) owner->PublishToStream(batch);
  server_.Stop(true);
  EXPECT_TRUE(WaitFor([&] { return !owner->Connected(); }, std::chrono::seconds(10)));
  owner->PublishToStream("while away");
  published.push_back("while away");
  ASSERT_TRUE(server_.Start()) << server_.Problem();
  ASSERT_TRUE(WaitFor([&] { return owner->Connected(); }, std::chrono::seconds(10)));
  owner->PublishToStream("back");
  published.push_back("back");
  auto watcher = Open(MatchRole::Watcher, room_);
  ASSERT_NE(watcher, nullptr);
  const std::vector<std::string> read = TakeUntil(*watcher, published.size());
  ASSERT_EQ(read.size(), published.size()) << Summary(read).substr(0, 2000);
  EXPECT_TRUE(read == published);
}

// What each of the server's users may publish and subscribe to, asked in the server's own
// protocol: nobody lists the rooms, a guest sends its keys alone, a watcher nothing.
TEST_F(NatsLinkTest, EachUserMayDoWhatItsRoleNeedsAndNothingElse) {
  struct Case {
    std::string user, line;
    bool allowed;
  };
  const std::string r = room_;
  const std::vector<Case> cases = {
      {"owner", "PUB duvo." + r + ".rec 0", true},
      {"owner", "PUB $JS.API.STREAM.CREATE.DUVO_" + r + " 0", true},
      {"owner", "PUB $JS.API.STREAM.INFO.DUVO_" + r + " 0", true},
      {"owner", "PUB $JS.API.STREAM.DELETE.DUVO_" + r + " 0", false},
      {"owner", "PUB $JS.API.STREAM.UPDATE.DUVO_" + r + " 0", false},
      {"owner", "PUB duvo." + r + ".keys 0", false},
      {"owner", "SUB duvo." + r + ".keys 1", true},
      {"owner", "SUB duvo." + r + ".rec 1", false},
      {"guest", "PUB duvo." + r + ".keys 0", true},
      {"guest", "PUB duvo." + r + ".rec 0", false},
      {"guest", "PUB $JS.API.STREAM.CREATE.DUVO_" + r + " 0", false},
      {"guest", "PUB $JS.API.STREAM.PURGE.DUVO_" + r + " 0", false},
      {"guest", "PUB $JS.API.STREAM.MSG.DELETE.DUVO_" + r + " 0", false},
      {"guest", "PUB $JS.API.STREAM.INFO.DUVO_" + r + " 0", true},
      {"guest", "PUB $JS.API.CONSUMER.CREATE.DUVO_" + r + " 0", true},
      {"guest", "PUB $JS.API.CONSUMER.DURABLE.CREATE.DUVO_" + r + ".d 0", false},
      {"guest", "SUB duvo.> 1", false},
      {"guest", "SUB duvo." + r + ".keys 1", false},
      {"guest", "SUB > 1", false},
      {"guest", "SUB _INBOX.abc 1", true},
      {"", "PUB duvo." + r + ".keys 0", false},
      {"", "PUB duvo." + r + ".rec 0", false},
      {"", "PUB $JS.API.STREAM.INFO.DUVO_" + r + " 0", true},
      {"", "PUB $JS.API.CONSUMER.CREATE.DUVO_" + r + " 0", true},
      {"", "SUB duvo.*.rec 1", false},
  };
  for (const Case& c : cases) {
    const std::string password = c.user == "owner"   ? server_.OwnerPassword()
                                 : c.user == "guest" ? server_.GuestPassword()
                                                     : "";
    std::vector<std::string> lines = {c.line};
    if (c.line.rfind("PUB ", 0) == 0) lines.emplace_back("");
    const std::string answer = RawNatsExchange(server_.Port(), c.user, password, lines);
    EXPECT_EQ(answer.find("Permissions Violation") == std::string::npos, c.allowed)
        << (c.user.empty() ? "watcher" : c.user) << ": " << c.line << " -> " << answer;
    EXPECT_NE(answer.find("PONG"), std::string::npos) << c.line << " -> " << answer;
  }
  for (const std::string& user : std::vector<std::string>{"owner", "guest", ""}) {
    const std::string password = user == "owner"   ? server_.OwnerPassword()
                                 : user == "guest" ? server_.GuestPassword()
                                                   : "";
    for (const std::string& subject : std::vector<std::string>{
             "$JS.API.STREAM.NAMES", "$JS.API.STREAM.LIST", "$JS.API.CONSUMER.LIST.DUVO_" + r,
             "$JS.API.CONSUMER.NAMES.DUVO_" + r, "$JS.API.ACCOUNT.INFO"}) {
      const std::string answer =
          RawNatsExchange(server_.Port(), user, password, {"PUB " + subject + " 0", ""});
      EXPECT_NE(answer.find("Permissions Violation"), std::string::npos)
          << (user.empty() ? "watcher" : user) << " lists with " << subject << " -> " << answer;
    }
  }
}

// The page's client reaches the same server through a WebSocket on the second port.
TEST_F(NatsLinkTest, ThePagesPortSpeaksWebSocket) {
  EXPECT_EQ(server_.WsUrl(), "ws://127.0.0.1:" + std::to_string(server_.WsPort()));
  const std::string answer = RawTcpExchange(server_.WsPort(),
                                            "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                            "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                            "Sec-WebSocket-Version: 13\r\n\r\n",
                                            "\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 101", 0), 0u) << answer;
  EXPECT_NE(answer.find("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="), std::string::npos) << answer;
}

// Keys on the room's subject reach its owner only from a guest, whoever else can connect.
TEST_F(NatsLinkTest, OnlyAGuestsKeysReachTheOwner) {
  auto owner = Open(MatchRole::Owner, room_);
  ASSERT_NE(owner, nullptr);
  const std::string subject = "duvo." + room_ + ".keys";
  RawNatsExchange(server_.Port(), "", "", {"PUB " + subject + " 7", "watcher"});
  RawNatsExchange(server_.Port(), "owner", server_.OwnerPassword(),
                  {"PUB " + subject + " 5", "owner"});
  RawNatsExchange(server_.Port(), "guest", "wrong", {"PUB " + subject + " 5", "wrong"});
  RawNatsExchange(server_.Port(), "guest", server_.GuestPassword(),
                  {"PUB " + subject + " 5", "guest"});
  // Each exchange ends with the server's PONG, so the server has passed on whatever it let through
  // before the guest's message: anything else would arrive first.
  EXPECT_EQ(TakeUntil(*owner, 1), std::vector<std::string>{"guest"});
}

}  // namespace
