#include "hosts/web/web_link.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/web/web_browser.h"
#include "net/match_wire.h"

extern "C" {
// The role is 0 owner, 1 guest, 2 watcher. A handle above 0, or 0 with error.
int duvo_web_link_open(const char* address, int role, const char* room, char* error, int errorSize);
// The length of the oldest message not yet taken, -1 when none is.
int duvo_web_link_size(int handle);
// Takes the oldest message: into buffer (its length's bytes), or only away when buffer is null.
void duvo_web_link_take(int handle, char* buffer);
void duvo_web_link_publish(int handle, const char* bytes, int length);
int duvo_web_link_connected(int handle);
int duvo_web_link_dropped(int handle);
void duvo_web_link_close(int handle);
}

namespace {

constexpr int ErrorSize = 512;

class WebLink : public MatchLink {
 public:
  WebLink(int handle, MatchRole role) : handle_(handle), role_(role) {}
  ~WebLink() override { duvo_web_link_close(handle_); }

  // The page's client has one subject to publish on for each role: the stream for the owner, the
  // key subject for a guest. A watcher sends nothing.
  void PublishToStream(const std::string& message) override {
    if (role_ == MatchRole::Owner) Publish(message);
  }
  void PublishKeys(const std::string& message) override {
    if (role_ == MatchRole::Guest) Publish(message);
  }

  std::vector<std::string> Take() override {
    std::vector<std::string> taken;
    for (int size = duvo_web_link_size(handle_); size >= 0; size = duvo_web_link_size(handle_)) {
      // A message beyond the wire's bounds is never copied: a guest's flood costs the owner
      // nothing.
      if (static_cast<size_t>(size) > Bound()) {
        duvo_web_link_take(handle_, nullptr);
        ++dropped_;
        continue;
      }
      std::string message(static_cast<size_t>(size), '\0');
      duvo_web_link_take(handle_, message.data());
      taken.push_back(std::move(message));
    }
    return taken;
  }

  bool Connected() const override { return duvo_web_link_connected(handle_) != 0; }
  // The messages come in the browser's turns: a sleep here would never see one.
  void WaitForMessage(int64_t ns) override { duvo_web_wait(static_cast<int>(ns / 1'000'000)); }
  int64_t Dropped() const override { return dropped_ + duvo_web_link_dropped(handle_); }

 private:
  void Publish(const std::string& message) {
    duvo_web_link_publish(handle_, message.data(), static_cast<int>(message.size()));
  }
  size_t Bound() const {
    return role_ == MatchRole::Owner ? MaxGuestMessageBytes : MaxStreamMessageBytes;
  }

  int handle_;
  MatchRole role_;
  int64_t dropped_ = 0;
};

}  // namespace

std::unique_ptr<MatchLink> OpenWebLink(const std::string& address, MatchRole role,
                                       const std::string& room, std::string& error) {
  char why[ErrorSize] = {};
  const int handle =
      duvo_web_link_open(address.c_str(), static_cast<int>(role), room.c_str(), why, ErrorSize);
  if (handle <= 0) {
    error = std::string("duvo: ") + why;
    return nullptr;
  }
  return std::make_unique<WebLink>(handle, role);
}
