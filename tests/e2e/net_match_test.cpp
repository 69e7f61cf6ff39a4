// A network match through the whole program and a real nats-server: two headless programs, the
// owner with player 1's script and its guest with player 2's, play a game to the table and each
// types its own player's name; the guest shows, sounds and saves what the owner does. A watcher
// who comes late, a server that goes away mid-match, a guest killed and started again, a hostile
// guest and settings that cannot begin a match.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/match_runs.h"
#include "e2e/png_image.h"
#include "e2e/run_duvo.h"
#include "net/room_code.h"
#include "support/high_score_files.h"
#include "support/nats_server.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const std::string Room = "7K2QXM9P3T";
const std::string ShownRoom = "7K2QX-M9P3T";

// The owner's keys in time with the fair delay off, so that its game is the same on every run.
std::map<std::string, std::string> OwnerEnv(const NatsServer& server, const std::string& room) {
  return {{"DUVO_HOST_MATCH", "1"},
          {"DUVO_ROOM", room},
          {"DUVO_NET", server.OwnerUrl()},
          {"DUVO_NET_FAIR", "0"},
          {"DUVO_SEED", "7"}};
}

// Player 1: starts the game, ends it at 3.5 s with the Exit key, types its name and shows the
// table to player 2's name entry, then waits there while player 2 types and shows the table once
// more. The script's times run from the owner's start, and so do the guest's.
const std::string OwnerScript =
    "wait 50\nkey Enter\nkey Space\nwait 300\ndump game\nkey F10\nwait 100\ntype Eins\n"
    "key Enter\nwait 20\nkey Enter\nwait 450\ndump table\n";
// Player 2: moves its piece three columns left in the game and types its name in its turn.
const std::string GuestScript =
    "wait 150\nkey Home\nkey Home\nkey Home\nwait 200\ndump game\nwait 300\ntype Zwei\n"
    "key Enter\nwait 100\ndump table\nwait 100000\n";
// Follows to the end of the match, whenever that is.
const std::string FollowScript = "wait 100000\n";

// The match's folders, each seeded with the same table.
fs::path Seat(const std::string& name) {
  const fs::path folder = ScratchDir() / name;
  fs::create_directories(folder);
  std::ofstream(folder / "dhigh.duv", std::ios::binary) << NegativeTable();
  return folder;
}

class NetMatch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()) << server_.Problem() << server_.Log(); }

  // The owner in folder, started and waited for until its room exists.
  std::unique_ptr<MatchRun> StartOwner(const std::string& script,
                                       const std::string& folder = "owner",
                                       const std::string& room = Room) {
    auto owner = std::make_unique<MatchRun>(Seat(folder), script, OwnerEnv(server_, room));
    EXPECT_TRUE(owner->SaidOnError("DUVO room " + ShownRoomCode(room) + "\n"))
        << Slurp(ScratchDir() / folder / "out.2");
    return owner;
  }
  std::map<std::string, std::string> FollowerEnv(const std::string& setting, const std::string& url,
                                                 const std::string& room = Room) {
    return {{setting, room}, {"DUVO_NET", url}};
  }

  NatsServer server_;
};

// The halves of a game's picture: player 1's field lies left of the middle, player 2's right.
struct Halves {
  std::vector<uint8_t> Left, Right;
};
Halves HalvesOf(const fs::path& png) {
  RgbImage image;
  Halves halves;
  if (!ReadPng(png.string(), image)) return halves;
  for (int y = 0; y < image.Height; ++y) {
    const uint8_t* row = &image.Rgb[static_cast<size_t>(y) * image.Width * 3];
    const size_t half = static_cast<size_t>(image.Width / 2) * 3;
    halves.Left.insert(halves.Left.end(), row, row + half);
    halves.Right.insert(halves.Right.end(), row + half, row + 2 * half);
  }
  return halves;
}

// The same script as a plain run, without a match, in a folder of its own.
DuvoRun RunAlone(const std::string& script) {
  FolderRun alone;
  alone.Folder = Seat("alone");
  alone.Script = alone.Folder / "script";
  alone.Dump = alone.Folder / "dump";
  alone.Output = alone.Folder / "out";
  alone.Env = "DUVO_SEED=7";
  fs::create_directories(alone.Dump);
  std::ofstream(alone.Script) << script;
  return RunDuvoIn(alone);
}

// Whether two runs left the same bytes in file, said in a few words when not (pictures and sounds
// are too long to print).
::testing::AssertionResult SameFile(const DuvoRun& a, const DuvoRun& b, const std::string& file) {
  const std::string x = a.File(file), y = b.File(file);
  if (!a.Has(file) || !b.Has(file))
    return ::testing::AssertionFailure() << file << " missing in " << (a.Has(file) ? b.Dir : a.Dir);
  if (x == y) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
  return ::testing::AssertionFailure()
         << file << ": " << x.size() << " bytes in " << a.Dir << ", " << y.size() << " in " << b.Dir
         << ", first different at " << at;
}

void ExpectSameDump(const DuvoRun& follower, const DuvoRun& owner, const std::string& name) {
  EXPECT_TRUE(SameFile(follower, owner, "dump/" + name + ".png"));
  if (owner.Has("dump/" + name + ".txt")) {
    EXPECT_TRUE(SameFile(follower, owner, "dump/" + name + ".txt"));
  }
}

TEST_F(NetMatch, TheGuestPlaysPlayerTwoAndShowsSoundsAndSavesWhatTheOwnerDoes) {
  std::unique_ptr<MatchRun> owner = StartOwner(OwnerScript);
  MatchRun guest(Seat("guest"), GuestScript, FollowerEnv("DUVO_JOIN", server_.GuestUrl()));
  const DuvoRun& owned = owner->Wait();
  const DuvoRun& followed = guest.Wait();
  ASSERT_EQ(owned.Status, 3) << owned.Err;
  EXPECT_EQ(owned.Err, "DUVO room " + ShownRoom + "\n");
  EXPECT_EQ(followed.Status, 3) << followed.Err;
  EXPECT_EQ(followed.Err, "");
  EXPECT_EQ(followed.Out, owned.Out);
  for (const char* name : {"game", "table", "final"}) ExpectSameDump(followed, owned, name);
  EXPECT_TRUE(SameFile(followed, owned, "out.wav"));

  // Both names in both tables: player 1's typed on the owner's machine, player 2's on the guest's.
  const std::string table = owned.File("dhigh.duv");
  EXPECT_EQ(NameAt(table, 1), "Eins");
  EXPECT_EQ(NameAt(table, 2), "Zwei");
  EXPECT_EQ(NameAt(table, 3), "Alt 1");
  EXPECT_TRUE(SameFile(followed, owned, "dhigh.duv"))
      << "the same new places joined the same old table";

  // The same game without a match: player 1's half is the same, player 2's piece was moved.
  const DuvoRun alone = RunAlone(OwnerScript);
  ASSERT_EQ(alone.Status, 3) << alone.Err;
  const Halves matched = HalvesOf(owned.Dir / "dump" / "game.png");
  const Halves solo = HalvesOf(alone.Dir / "dump" / "game.png");
  ASSERT_FALSE(solo.Left.empty());
  EXPECT_TRUE(matched.Left == solo.Left) << "player 1 played the same";
  EXPECT_TRUE(matched.Right != solo.Right) << "the guest's keys moved player 2's piece";

  // A watcher after the match ends on its last screen and leaves its own table as it was.
  MatchRun watcher(Seat("watcher"), FollowScript, FollowerEnv("DUVO_WATCH", server_.WatcherUrl()));
  const DuvoRun& watched = watcher.Wait();
  EXPECT_EQ(watched.Status, 3) << watched.Err;
  ExpectSameDump(watched, owned, "final");
  EXPECT_TRUE(watched.File("dhigh.duv") == NegativeTable()) << "the watcher's table is untouched";
}

// Player 1 alone: the game runs five seconds with its piece moved now and then, and the owner's
// script ends in the game.
const std::string OwnerAlone =
    "wait 50\nkey Enter\nkey Space\nwait 100\nkey h\nwait 100\nkey k\nwait 100\nkey k\n"
    "wait 200\ndump game\n";

TEST_F(NetMatch, AWatcherMidMatchEndsOnTheOwnersLastScreen) {
  std::unique_ptr<MatchRun> owner = StartOwner(OwnerAlone);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  MatchRun watcher(Seat("watcher"), FollowScript, FollowerEnv("DUVO_WATCH", server_.WatcherUrl()));
  const DuvoRun& owned = owner->Wait();
  const DuvoRun& watched = watcher.Wait();
  ASSERT_EQ(owned.Status, 3) << owned.Err;
  EXPECT_EQ(watched.Status, 3) << watched.Err;
  EXPECT_EQ(watched.Err, "");
  ExpectSameDump(watched, owned, "final");
}

// The server goes away for two seconds mid-game, hard (as a crash) or told to: the owner's game
// goes on, the guest holds and then follows on to the owner's last screen.
TEST_F(NetMatch, AServerThatComesBackMidMatchLosesNothing) {
  const struct {
    bool Hard;
    const char* Room;
  } cases[] = {{false, "7K2QXM9P3T"}, {true, "7K2QXM9P3V"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Hard ? "killed" : "stopped");
    const std::string side = c.Hard ? "-killed" : "-stopped";
    std::unique_ptr<MatchRun> owner = StartOwner(OwnerAlone, "owner" + side, c.Room);
    MatchRun guest(Seat("guest" + side), FollowScript,
                   FollowerEnv("DUVO_JOIN", server_.GuestUrl(), c.Room));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    server_.Stop(c.Hard);
    std::this_thread::sleep_for(seconds(2));
    ASSERT_TRUE(server_.Start()) << server_.Problem();
    const DuvoRun& owned = owner->Wait();
    const DuvoRun& followed = guest.Wait();
    EXPECT_EQ(owned.Status, 3) << owned.Err;
    EXPECT_EQ(followed.Status, 3) << followed.Err;
    ExpectSameDump(followed, owned, "final");
  }
}

TEST_F(NetMatch, AGuestKilledAndStartedAgainFollowsFromTheStart) {
  std::unique_ptr<MatchRun> owner = StartOwner(OwnerAlone);
  {
    MatchRun first(Seat("first"), FollowScript, FollowerEnv("DUVO_JOIN", server_.GuestUrl()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    first.Kill();
  }
  MatchRun again(Seat("again"), FollowScript, FollowerEnv("DUVO_JOIN", server_.GuestUrl()));
  const DuvoRun& owned = owner->Wait();
  const DuvoRun& followed = again.Wait();
  EXPECT_EQ(owned.Status, 3) << owned.Err;
  EXPECT_EQ(followed.Status, 3) << followed.Err;
  ExpectSameDump(followed, owned, "final");
}

// A guest message of the wire's form with keys, from a token of its own.
std::string KeysMessage(int seq, const std::string& hexKeys) {
  return "duvo-keys 1 ABCDEFGH12345678 " + std::to_string(seq) + " 0 0 0 " + hexKeys;
}

// A publish in NATS's protocol: the command line and the payload line.
void Publish(std::vector<std::string>& lines, const std::string& subject,
             const std::string& payload) {
  lines.push_back("PUB " + subject + " " + std::to_string(payload.size()));
  lines.push_back(payload);
}

// Everything a hostile guest can send while player 1 plays: an oversized message, malformed ones,
// a flood of keys (player 1's, which act for nobody from the guest's side), keys to another room;
// and a watcher that tries to send keys at all. The owner's game is the one it plays alone.
TEST_F(NetMatch, AHostileGuestChangesNothingAndIsCounted) {
  std::unique_ptr<MatchRun> owner = StartOwner(OwnerAlone);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const std::string keys = "duvo." + Room + ".keys";
  std::vector<std::string> lines;
  Publish(lines, keys, KeysMessage(1, "68") + std::string(600, '0'));
  Publish(lines, keys, "hello");
  Publish(lines, keys, "duvo-keys 1 ABCDEFGH12345678 2 0 0 0");
  Publish(lines, keys, "duvo-keys 1 ABCDEFGH12345678 -3 0 0 0 68");
  Publish(lines, keys, std::string("\x01\x02\xff\xfe", 4));
  std::string flood;
  for (int i = 0; i < 64; ++i) flood += "68";  // h, h, h...
  for (int seq = 10; seq < 110; ++seq) Publish(lines, keys, KeysMessage(seq, flood));
  Publish(lines, "duvo.0000000000.keys", KeysMessage(200, "0047"));
  const std::string guestSaid =
      RawNatsExchange(server_.Port(), "guest", server_.GuestPassword(), lines);
  EXPECT_EQ(guestSaid.find("-ERR"), std::string::npos) << guestSaid;
  const std::string watcherSaid =
      RawNatsExchange(server_.Port(), "", "", {"PUB " + keys + " 5", "hello"});
  EXPECT_NE(watcherSaid.find("Permissions Violation for Publish to \"" + keys + "\""),
            std::string::npos)
      << watcherSaid;
  const DuvoRun& owned = owner->Wait();
  ASSERT_EQ(owned.Status, 3) << owned.Err;

  const DuvoRun solo = RunAlone(OwnerAlone);
  ASSERT_EQ(solo.Status, 3) << solo.Err;
  for (const char* dump : {"dump/game.png", "dump/final.png"})
    EXPECT_TRUE(SameFile(owned, solo, dump));

  // One line of what was dropped, after the room's.
  const std::string first = "DUVO room " + ShownRoom + "\n";
  ASSERT_EQ(owned.Err.rfind(first, 0), 0u) << owned.Err;
  const std::string dropped = owned.Err.substr(first.size());
  EXPECT_EQ(dropped.rfind("duvo: dropped from the network: ", 0), 0u) << dropped;
  EXPECT_EQ(std::count(dropped.begin(), dropped.end(), '\n'), 1) << dropped;
  for (const char* kind : {"4 malformed", "keys too fast", "1 refused by the link"})
    EXPECT_NE(dropped.find(kind), std::string::npos) << kind << " in " << dropped;
}

// A port that nothing listens on.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

struct RefusedCase {
  const char* What;
  std::map<std::string, std::string> Env;
  std::string Line;  // the start of the one line
};

// Each refusal is one line on standard error and status 2, with no password in it, before
// anything is shown.
TEST_F(NetMatch, AMatchThatCannotBeginIsOneLineAndStatusTwo) {
  const std::string nowhere = "nats://guest:geheim@127.0.0.1:" + std::to_string(ClosedPort());
  const RefusedCase cases[] = {
      {"a code that is none", {{"DUVO_JOIN", "xyz"}}, "duvo: DUVO_JOIN=xyz: not a room code"},
      {"a code with U",
       {{"DUVO_WATCH", "7K2QXM9P3U"}},
       "duvo: DUVO_WATCH=7K2QXM9P3U: not a room code"},
      {"a code too short",
       {{"DUVO_HOST_MATCH", "1"}, {"DUVO_ROOM", "7K2QXM9P3"}},
       "duvo: DUVO_ROOM=7K2QXM9P3: not a room code"},
      {"no server", {{"DUVO_JOIN", Room}, {"DUVO_NET", nowhere}}, "duvo: "},
      {"no server for the owner", {{"DUVO_HOST_MATCH", "1"}, {"DUVO_NET", nowhere}}, "duvo: "},
      {"no such room", {{"DUVO_JOIN", Room}, {"DUVO_NET", server_.GuestUrl()}}, "duvo: "},
      {"no such room to watch",
       {{"DUVO_WATCH", Room}, {"DUVO_NET", server_.WatcherUrl()}},
       "duvo: "},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.What);
    const DuvoRun run = RunDuvo("wait 100\nkey Esc\n", "", c.Env, "timeout 30 ");
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(run.Err.rfind(c.Line, 0), 0u) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_EQ(run.Err.find("geheim"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find(server_.GuestPassword()), std::string::npos) << run.Err;
    EXPECT_FALSE(run.Has("dump/final.png")) << "nothing was shown";
  }
}

// The room that does not exist is named in the line, as the owner shows it.
TEST_F(NetMatch, NoSuchRoomNamesTheRoom) {
  const DuvoRun run =
      RunDuvo("wait 100\n", "", FollowerEnv("DUVO_JOIN", server_.GuestUrl()), "timeout 30 ");
  EXPECT_EQ(run.Status, 2) << run.Err;
  EXPECT_NE(run.Err.find(ShownRoom), std::string::npos) << run.Err;
}

}  // namespace
