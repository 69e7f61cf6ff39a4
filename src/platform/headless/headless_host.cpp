/*
 * Answers every request with an error text and no host.
 */
#include "platform/headless/headless_host.h"

std::unique_ptr<Host> MakeHeadlessHost(const Settings&, std::string& error) {
  error = "duvo: the headless host is not built yet";
  return nullptr;
}
