/*
 * Keeps a row-major pixel vector of width times height, all set to one colour at construction, and
 * exposes it to the canvas as an image view over that same storage. Tests then read single pixels
 * or check whether every pixel still holds one colour.
 */
#pragma once
// A pixel buffer to draw into in the canvas tests.

#include <cstdint>
#include <vector>

#include "plugkit/graphics/color.h"
#include "plugkit/graphics/imageref.h"

struct Surface
{
    int32_t width, height;
    std::vector<plugkit::RGBA> pixels;

    Surface(int32_t w, int32_t h, plugkit::RGBA fill = {})
        : width(w), height(h), pixels(size_t(w) * h, fill)
    {
    }
    plugkit::ImageRef<plugkit::RGBA> ref()
    {
        return plugkit::ImageRef<plugkit::RGBA>{width, height, int64_t(width) * 4, pixels.data()};
    }
    plugkit::RGBA at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    bool allEqual(plugkit::RGBA c) const
    {
        for (const plugkit::RGBA& p : pixels)
            if (!(p == c)) return false;
        return true;
    }
};
