// When the next thing is due that can change what the game does: a pass of its polling loop that
// changed nothing (no key, no change of the screen, no speaker request) will change nothing until
// the clock's reading moves on, a typematic repeat comes, the text blinks or an event arrives. The
// host may sleep until the first of these; these two functions say when that is.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

// Nanoseconds from nsOfDay (local time since midnight) until the time of day the game reads
// changes: the PC's next timer tick when pcTicks, else the next hundredth; midnight starts the
// day again.
int64_t NsUntilClockStep(int64_t nsOfDay, bool pcTicks);

// The wait until the first of the times due (each in nanoseconds from now; none for nothing due),
// at most longestNs and never shorter than shortestNs, so that a time already passed does not spin.
int64_t WaitUntilFirstDue(std::initializer_list<std::optional<int64_t>> dueInNs, int64_t longestNs,
                          int64_t shortestNs);
