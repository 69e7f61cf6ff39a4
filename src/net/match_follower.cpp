#include "net/match_follower.h"
