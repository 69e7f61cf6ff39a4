// The left stick's sideways position as a direction, with room between pointing and resting: it
// takes more to go than to stay, so that a stick resting near the edge does not chatter.
#pragma once

// SDL's position (-32768 to 32767) as -1 left, 0 none and 1 right, given the direction held so
// far.
int StickDirection(int held, int value);
