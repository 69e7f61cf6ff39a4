#include "hosts/nats/nats_link.h"
