#include "net/guest_gate.h"
