#include "hosts/nats/nats_link.h"

#include <nats/nats.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/nats/link_inbox.h"
#include "hosts/nats/nats_address.h"
#include "net/match_wire.h"
#include "net/room_code.h"

namespace {

constexpr int64_t NsPerMs = 1000 * 1000;
// Back quickly once the server is there again; the follower decides when it has waited too long.
constexpr int64_t ReconnectWaitMs = 250;
constexpr int64_t ConnectTimeoutMs = 2000;
// A lost server is noticed within a few seconds even when its connection does not say so.
constexpr int64_t PingIntervalMs = 2000;
// A guest's keys wait in the client while it reconnects and are sent in order once it has. The
// owner's stream must not: what a server that was killed had not stored yet is lost with it, and
// the client's buffer would then send its later batches after a hole. The owner keeps its batches
// itself and, once back, sends what the stream lacks; its client holds nothing (no batch fits).
constexpr int GuestReconnectBufferBytes = 16 << 20;
constexpr int OwnerReconnectBufferBytes = 1;
// A follower's consumer says it is there every second, so that one lost with a restarted server
// is made again within a few.
constexpr int64_t HeartbeatMs = 1000;
// The stream a room is: kept for a day at most, bounded, refusing rather than losing its start.
constexpr int64_t StreamMaxAgeMs = int64_t{24} * 60 * 60 * 1000;
constexpr int64_t StreamMaxBytes = int64_t{64} << 20;
constexpr int64_t StreamMaxConsumers = 128;
// Key messages the game has not taken yet; a guest that sends more is flooding.
constexpr size_t MaxQueuedKeyMessages = 4096;
// How long closing waits for the client's threads to let go of the inbox.
constexpr int CloseWaitMs = 5000;

struct RoomNames {
  std::string Stream;   // DUVO_<room>
  std::string Records;  // duvo.<room>.rec
  std::string Keys;     // duvo.<room>.keys
};

RoomNames NamesOf(const std::string& room) {
  return {"DUVO_" + room, "duvo." + room + ".rec", "duvo." + room + ".keys"};
}

void OnMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
  auto* inbox = static_cast<LinkInbox*>(closure);
  inbox->Arrived(natsMsg_GetData(msg), static_cast<size_t>(natsMsg_GetDataLength(msg)));
  natsMsg_Destroy(msg);
}

void OnDisconnected(natsConnection*, void* closure) {
  static_cast<LinkInbox*>(closure)->SetConnected(false);
}

void OnReconnected(natsConnection*, void* closure) {
  static_cast<LinkInbox*>(closure)->SetConnected(true);
}

void OnClosed(natsConnection*, void* closure) {
  auto* inbox = static_cast<LinkInbox*>(closure);
  inbox->SetConnected(false);
  inbox->Finished();
}

void OnSubscriptionDone(void* closure) {
  static_cast<LinkInbox*>(closure)->Finished();
}

// A slow reader's messages that the client itself let go.
void OnAsyncError(natsConnection*, natsSubscription*, natsStatus status, void* closure) {
  if (status == NATS_SLOW_CONSUMER) static_cast<LinkInbox*>(closure)->CountDropped();
}

const char* RoleName(MatchRole role) {
  switch (role) {
    case MatchRole::Owner:
      return "duvo owner";
    case MatchRole::Guest:
      return "duvo guest";
    case MatchRole::Watcher:
      return "duvo watcher";
  }
  return "duvo";
}

class NatsLink final : public MatchLink {
 public:
  NatsLink(MatchRole role, const std::string& room)
      : role_(role),
        names_(NamesOf(room)),
        shownRoom_(ShownRoomCode(room)),
        inbox_(std::make_unique<LinkInbox>(
            role == MatchRole::Owner ? MaxGuestMessageBytes : MaxStreamMessageBytes,
            role == MatchRole::Owner ? MaxQueuedKeyMessages : 0)) {}

  ~NatsLink() override;

  bool Connect(const NatsAddress& address, std::string& error);
  bool OpenRoom(const std::string& shownAddress, std::string& error);
  bool Follow(const std::string& shownAddress, std::string& error);

  void PublishToStream(const std::string& message) override {
    if (role_ != MatchRole::Owner) return;
    streamSent_.push_back(message);
    CatchUpStream();
  }
  void PublishKeys(const std::string& message) override {
    if (role_ != MatchRole::Guest) return;
    PublishKeyMessage(message);
  }
  void Flush() override {
    if (natsConnection_Status(conn_) == NATS_CONN_STATUS_CONNECTED)
      natsConnection_FlushTimeout(conn_, ConnectTimeoutMs);
  }
  std::vector<std::string> Take() override { return inbox_->Take(); }
  bool Connected() const override { return inbox_->Connected(); }
  int WakeFd() const override { return inbox_->Fd(); }
  int64_t Dropped() const override {
    int64_t client = 0;
    if (sub_ != nullptr && natsSubscription_GetDropped(sub_, &client) != NATS_OK) client = 0;
    return inbox_->Dropped() + client;
  }

 private:
  // Core publishing of a guest's keys: it never waits for the server, keeps the order of one
  // connection, and while the client reconnects its buffer keeps them until the server is back.
  void PublishKeyMessage(const std::string& message) {
    if (natsConnection_Publish(conn_, names_.Keys.c_str(), message.data(),
                               static_cast<int>(message.size())) != NATS_OK)
      inbox_->CountDropped();
  }
  bool SetOptions(natsOptions* options, const NatsAddress& address);
  void CatchUpStream();

  // Every batch of the owner's stream, in order: the stream's n-th message is the n-th here, so
  // that after a lost connection the batches from the stream's count on are sent again.
  std::vector<std::string> streamSent_;
  // A batch may not have reached the stream: the stream's count is asked before the next goes.
  bool streamBehind_ = false;

  const MatchRole role_;
  const RoomNames names_;
  const std::string shownRoom_;
  std::unique_ptr<LinkInbox> inbox_;
  natsConnection* conn_ = nullptr;
  jsCtx* js_ = nullptr;
  natsSubscription* sub_ = nullptr;
};

NatsLink::~NatsLink() {
  int finishing = 0;
  if (sub_ != nullptr) {
    // A follower's ordered consumer is deleted on the server as well.
    natsSubscription_Unsubscribe(sub_);
    ++finishing;
  }
  if (conn_ != nullptr) {
    // The owner's last batches reach the stream before the connection goes.
    if (role_ == MatchRole::Owner && streamBehind_ && !streamSent_.empty()) CatchUpStream();
    if (natsConnection_Status(conn_) == NATS_CONN_STATUS_CONNECTED)
      natsConnection_FlushTimeout(conn_, ConnectTimeoutMs);
    natsConnection_Close(conn_);
    ++finishing;
  }
  // The client's threads call in until they say they are done; one that never says so is left the
  // inbox rather than given freed memory.
  if (!inbox_->Await(finishing, CloseWaitMs)) (void)inbox_.release();
  natsSubscription_Destroy(sub_);
  jsCtx_Destroy(js_);
  natsConnection_Destroy(conn_);
}

bool NatsLink::SetOptions(natsOptions* options, const NatsAddress& address) {
  LinkInbox* inbox = inbox_.get();
  return natsOptions_SetURL(options, address.Shown.c_str()) == NATS_OK &&
         (address.User.empty() || natsOptions_SetUserInfo(options, address.User.c_str(),
                                                          address.Password.c_str()) == NATS_OK) &&
         natsOptions_SetName(options, RoleName(role_)) == NATS_OK &&
         natsOptions_SetTimeout(options, ConnectTimeoutMs) == NATS_OK &&
         natsOptions_SetMaxReconnect(options, -1) == NATS_OK &&
         natsOptions_SetReconnectWait(options, ReconnectWaitMs) == NATS_OK &&
         natsOptions_SetReconnectBufSize(options, role_ == MatchRole::Owner
                                                      ? OwnerReconnectBufferBytes
                                                      : GuestReconnectBufferBytes) == NATS_OK &&
         natsOptions_SetPingInterval(options, PingIntervalMs) == NATS_OK &&
         natsOptions_SetMaxPingsOut(options, 2) == NATS_OK &&
         natsOptions_SetDisconnectedCB(options, OnDisconnected, inbox) == NATS_OK &&
         natsOptions_SetReconnectedCB(options, OnReconnected, inbox) == NATS_OK &&
         natsOptions_SetClosedCB(options, OnClosed, inbox) == NATS_OK &&
         natsOptions_SetErrorHandler(options, OnAsyncError, inbox) == NATS_OK;
}

bool NatsLink::Connect(const NatsAddress& address, std::string& error) {
  if (!inbox_->Ready()) {
    error = "no event file for the match's messages";
    return false;
  }
  natsOptions* options = nullptr;
  natsStatus status = natsOptions_Create(&options);
  if (status == NATS_OK && !SetOptions(options, address)) status = NATS_ERR;
  if (status == NATS_OK) status = natsConnection_Connect(&conn_, options);
  natsOptions_Destroy(options);
  if (status == NATS_OK) status = natsConnection_JetStream(&js_, conn_, nullptr);
  if (status != NATS_OK) {
    error =
        "cannot reach the match's server at " + address.Shown + ": " + natsStatus_GetText(status);
    return false;
  }
  return true;
}

// Whether the room's stream is there; error when that could not be asked.
enum class StreamState { Missing, There, Unknown };

StreamState StreamOf(jsCtx* js, const std::string& stream, std::string& why) {
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  const natsStatus status = js_GetStreamInfo(&info, js, stream.c_str(), nullptr, &code);
  jsStreamInfo_Destroy(info);
  if (status == NATS_OK) return StreamState::There;
  if (status == NATS_NOT_FOUND || code == JSStreamNotFoundErr) return StreamState::Missing;
  why = natsStatus_GetText(status);
  return StreamState::Unknown;
}

// How many messages the room's stream holds; none when that could not be asked.
std::optional<uint64_t> StoredCount(jsCtx* js, const std::string& stream) {
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  std::optional<uint64_t> count;
  if (js_GetStreamInfo(&info, js, stream.c_str(), nullptr, &code) == NATS_OK)
    count = info->State.Msgs;
  jsStreamInfo_Destroy(info);
  return count;
}

// The newest batch goes out; after a connection that went away, first every batch that the
// stream lacks, in order. While the client is not connected nothing is sent: it is all kept.
void NatsLink::CatchUpStream() {
  if (natsConnection_Status(conn_) != NATS_CONN_STATUS_CONNECTED) {
    streamBehind_ = true;
    return;
  }
  size_t from = streamSent_.size() - 1;
  if (streamBehind_) {
    const std::optional<uint64_t> stored = StoredCount(js_, names_.Stream);
    if (!stored) return;  // asked again with the next batch
    from = static_cast<size_t>(std::min<uint64_t>(*stored, streamSent_.size()));
    streamBehind_ = false;
  }
  for (size_t i = from; i < streamSent_.size(); ++i) {
    const std::string& message = streamSent_[i];
    if (natsConnection_Publish(conn_, names_.Records.c_str(), message.data(),
                               static_cast<int>(message.size())) != NATS_OK) {
      streamBehind_ = true;
      return;
    }
  }
}

bool NatsLink::OpenRoom(const std::string& shownAddress, std::string& error) {
  std::string why;
  const StreamState before = StreamOf(js_, names_.Stream, why);
  if (before == StreamState::There) {
    error = "room " + shownRoom_ + " is taken";
    return false;
  }
  jsStreamInfo* info = nullptr;
  jsErrCode code = static_cast<jsErrCode>(0);
  natsStatus status = NATS_ERR;
  if (before == StreamState::Missing) {
    jsStreamConfig config;
    jsStreamConfig_Init(&config);
    const char* subjects[] = {names_.Records.c_str()};
    config.Name = names_.Stream.c_str();
    config.Subjects = subjects;
    config.SubjectsLen = 1;
    config.Storage = js_FileStorage;
    config.MaxAge = StreamMaxAgeMs * NsPerMs;
    config.MaxBytes = StreamMaxBytes;
    config.MaxMsgSize = static_cast<int32_t>(MaxStreamMessageBytes);
    config.MaxConsumers = StreamMaxConsumers;
    config.Discard = js_DiscardNew;
    config.DenyDelete = true;
    config.DenyPurge = true;
    status = js_AddStream(&info, js_, &config, nullptr, &code);
    why = natsStatus_GetText(status);
  }
  // Made by another owner just now, with the same settings: the server says yes to that.
  const bool taken = code == JSStreamNameExistErr || (status == NATS_OK && info->State.Msgs != 0);
  jsStreamInfo_Destroy(info);
  if (taken) {
    error = "room " + shownRoom_ + " is taken";
    return false;
  }
  if (status != NATS_OK) {
    error =
        "the match's server at " + shownAddress + " did not open room " + shownRoom_ + ": " + why;
    return false;
  }
  status = natsConnection_Subscribe(&sub_, conn_, names_.Keys.c_str(), OnMessage, inbox_.get());
  if (status == NATS_OK)
    status = natsSubscription_SetOnCompleteCB(sub_, OnSubscriptionDone, inbox_.get());
  // The server has the subscription before anyone is told the room: a guest's first keys are not
  // lost.
  if (status == NATS_OK) status = natsConnection_FlushTimeout(conn_, ConnectTimeoutMs);
  if (status != NATS_OK) {
    error = "the match's server at " + shownAddress + " gives room " + shownRoom_ +
            " no keys: " + natsStatus_GetText(status);
    return false;
  }
  return true;
}

bool NatsLink::Follow(const std::string& shownAddress, std::string& error) {
  std::string why;
  switch (StreamOf(js_, names_.Stream, why)) {
    case StreamState::Missing:
      error = "no match in room " + shownRoom_ + " on " + shownAddress;
      return false;
    case StreamState::Unknown:
      error = "the match's server at " + shownAddress + " did not say what room " + shownRoom_ +
              " is: " + why;
      return false;
    case StreamState::There:
      break;
  }
  jsSubOptions options;
  jsSubOptions_Init(&options);
  // Naming the stream spares the client asking the server which stream the subject is in, which
  // would list streams: nobody may.
  options.Stream = names_.Stream.c_str();
  options.Ordered = true;
  options.Config.DeliverPolicy = js_DeliverAll;
  options.Config.Heartbeat = HeartbeatMs * NsPerMs;
  jsErrCode code = static_cast<jsErrCode>(0);
  natsStatus status = js_Subscribe(&sub_, js_, names_.Records.c_str(), OnMessage, inbox_.get(),
                                   nullptr, &options, &code);
  if (status == NATS_OK)
    status = natsSubscription_SetOnCompleteCB(sub_, OnSubscriptionDone, inbox_.get());
  if (status != NATS_OK) {
    error = "the match's server at " + shownAddress + " does not let room " + shownRoom_ +
            " be followed: " + natsStatus_GetText(status);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<MatchLink> OpenNatsLink(const std::string& address, MatchRole role,
                                        const std::string& room, std::string& error) {
  const NatsAddress split = SplitNatsAddress(address);
  // The code names subjects: anything but its canonical form could reach into others' rooms.
  if (ParseRoomCode(room) != room) {
    error = "not a room's code: " + room;
    return nullptr;
  }
  auto link = std::make_unique<NatsLink>(role, room);
  if (!link->Connect(split, error)) return nullptr;
  const bool opened = role == MatchRole::Owner ? link->OpenRoom(split.Shown, error)
                                               : link->Follow(split.Shown, error);
  if (!opened) return nullptr;
  return link;
}
