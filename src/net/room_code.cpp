#include "net/room_code.h"
