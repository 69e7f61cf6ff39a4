// A server's address as the settings give it, nats://[USER:PASSWORD@]HOST:PORT, taken apart so that
// the credentials go to the client by themselves and every message shows the address without them.
#pragma once

#include <string>

struct NatsAddress {
  std::string Shown;  // the address without USER:PASSWORD@
  std::string User;   // empty for none: the server takes such a client as a watcher
  std::string Password;
};

NatsAddress SplitNatsAddress(const std::string& address);
