#pragma once

#include <cstdint>

// The seeded randomness of the demo's pictures and world: the same inputs always give the same
// values, on every machine.
namespace DemoNoise {

uint32_t Hash(int32_t AX, int32_t AY, uint32_t ASeed);
// The low 24 bits of a hash as a number in [0, 1).
double Unit(uint32_t AHash);
double Smoothstep(double AEdge0, double AEdge1, double AX);
// Value noise in [0, 1) at (AX, AY) on a lattice of APeriod units; with AWrap above 0 the lattice
// repeats every AWrap lattice cells, so that a picture of AWrap x AWrap cells joins itself.
double ValueNoise(double AX, double AY, double APeriod, uint32_t ASeed, int AWrap = 0);

} // namespace DemoNoise
