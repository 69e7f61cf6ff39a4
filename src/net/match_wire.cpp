#include "net/match_wire.h"
