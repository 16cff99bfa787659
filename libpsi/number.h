// The program-wide pseudo-random generator of the numeric procedures.
//
// A linear congruential generator: seed = seed * 1103515245 + 12345
// (mod 2^32), each value (seed >> 16) & 0x7FFF, so values lie in 0..32767.
// The interpreter's start-up seeds it with the current time; other parts of
// the program draw from the same state.
#pragma once

#include <cstdint>

void set_random_seed(uint32_t seed);
int next_random();
