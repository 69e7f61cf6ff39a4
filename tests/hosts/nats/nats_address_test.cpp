// The address of the settings taken apart: what every message shows must never hold the password,
// and the client must get the credentials whole, whatever characters they hold.
#include "hosts/nats/nats_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NatsAddressTest, TheCredentialsComeOutOfTheShownAddress) {
  struct Case {
    std::string address, shown, user, password;
  };
  const std::vector<Case> cases = {
      {"nats://127.0.0.1:4222", "nats://127.0.0.1:4222", "", ""},
      {"nats://owner:pw@127.0.0.1:4222", "nats://127.0.0.1:4222", "owner", "pw"},
      {"nats://guest@example.org:4222", "nats://example.org:4222", "guest", ""},
      // A password with an @ and a colon of its own.
      {"nats://owner:p@ss:w@host:1", "nats://host:1", "owner", "p@ss:w"},
      {"owner:pw@host:4222", "host:4222", "owner", "pw"},
      // An @ after the host is not the credentials'.
      {"nats://host:4222/x@y", "nats://host:4222/x@y", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const NatsAddress split = SplitNatsAddress(c.address);
    EXPECT_EQ(split.Shown, c.shown) << c.address;
    EXPECT_EQ(split.User, c.user) << c.address;
    EXPECT_EQ(split.Password, c.password) << c.address;
  }
}

}  // namespace
