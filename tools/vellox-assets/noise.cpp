/*
 * Hashes integer lattice points into values in [0, 1), blends the four around a point with a
 * smoothstep into value noise, and sums octaves of that into fractal noise. Each layer calls only
 * the one below it, and nothing is kept between calls.
 */
#include "noise.h"

#include <cmath>

namespace vellox::assetgen
{

uint32_t latticeHash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = seed ^ 0x9E3779B9u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    // Final avalanche (murmur3's finaliser).
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

float latticeValue(int32_t x, int32_t y, uint32_t seed)
{
    // The top 24 bits times 2^-24 fit a float exactly, so the largest hash gives
    // 16777215/16777216, just under 1.
    return float(latticeHash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, float cell, float stretch, uint32_t seed)
{
    const float u = x / (cell * stretch), v = y / cell;
    const float fu = std::floor(u), fv = std::floor(v);
    const int32_t ix = int32_t(fu), iy = int32_t(fv);
    float tx = u - fu, ty = v - fv;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = latticeValue(ix, iy, seed), b = latticeValue(ix + 1, iy, seed);
    const float c = latticeValue(ix, iy + 1, seed), d = latticeValue(ix + 1, iy + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, float cell, float stretch, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    // Three octaves weigh 1, 0.5 and 0.25, a total of 1.75; dividing by that keeps the result in
    // [0, 1). Each octave gets its own seed.
    for (int i = 0; i < octaves; ++i)
    {
        sum += weight * valueNoise(x, y, cell, stretch, seed + uint32_t(i) * 7919u);
        total += weight;
        weight *= 0.5f;
        cell *= 0.5f;
    }
    return sum / total;
}

} // namespace vellox::assetgen
