#include "net/round_trip.h"
