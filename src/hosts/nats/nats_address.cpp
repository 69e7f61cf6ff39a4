#include "hosts/nats/nats_address.h"

NatsAddress SplitNatsAddress(const std::string& address) {
  NatsAddress split;
  const size_t scheme = address.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  // The credentials end at the last @ before the path: a password may hold an @ of its own.
  const size_t path = address.find('/', start);
  const size_t at = address.rfind('@', path == std::string::npos ? std::string::npos : path);
  if (at == std::string::npos || at < start) {
    split.Shown = address;
    return split;
  }
  const std::string credentials = address.substr(start, at - start);
  const size_t colon = credentials.find(':');
  split.User = credentials.substr(0, colon);
  if (colon != std::string::npos) split.Password = credentials.substr(colon + 1);
  split.Shown = address.substr(0, start) + address.substr(at + 1);
  return split;
}
