#include "net/match_owner.h"
