#include "net/key_sides.h"
