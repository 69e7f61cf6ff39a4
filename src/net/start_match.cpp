#include "net/start_match.h"
