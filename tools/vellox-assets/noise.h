#pragma once
// Deterministic noise for the panel's texture: integer hashing of the lattice, no random
// source, so the same call gives the same value on every run.

#include <cstdint>

namespace vellox::assetgen
{

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t latticeHash(int32_t x, int32_t y, uint32_t seed);

// Uniform in [0, 1) per lattice point.
float latticeValue(int32_t x, int32_t y, uint32_t seed);

// Smooth value noise in [0, 1): lattice values every `cell` units, blended with a smoothstep.
// `stretch` > 1 lengthens the features horizontally (brushed grain).
float valueNoise(float x, float y, float cell, float stretch, uint32_t seed);

// Sum of `octaves` value noises, each half the size and half the weight of the previous,
// normalised to [0, 1).
float fractalNoise(float x, float y, float cell, float stretch, int octaves, uint32_t seed);

} // namespace vellox::assetgen
