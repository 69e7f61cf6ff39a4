/*
 * Builds the owner's keyboard and stream on one shared session. The keyboard must be made first,
 * since the stream's line moves the pointer away.
 */
#include "net/match_owner.h"

#include <utility>

#include "net/owner_keyboard.h"
#include "net/owner_stream.h"

OwnedMatch OwnMatch(std::unique_ptr<Host> host, std::shared_ptr<MatchLink> link,
                    const std::string& room, bool fairKeys, std::function<int64_t()> nowMs) {
  auto session = std::make_shared<OwnerSession>(std::move(link), std::move(nowMs));
  OwnedMatch owned;
  owned.Keyboard = std::make_unique<OwnerKeyboard>(std::move(host), session, room, fairKeys);
  owned.Stream = NewOwnerStream(std::move(session));
  return owned;
}
