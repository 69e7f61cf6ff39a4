/*
 * Turns two compile-time macros into strings, each falling back to "unknown" when left undefined.
 */
#include "replay/build_identity.h"

#ifndef DUVO_VERSION
#define DUVO_VERSION "unknown"
#endif
#ifndef DUVO_COMMIT
#define DUVO_COMMIT "unknown"
#endif

std::string BuildName() {
  return std::string("duvo ") + DUVO_VERSION;
}

std::string BuildCommit() {
  return DUVO_COMMIT;
}
