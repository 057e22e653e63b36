/*
 * Resamples a drawn picture to its final size, then gives fully transparent pixels the colour of
 * the nearest fully opaque one. bleedTransparentColours first finds, for each pixel, the nearest
 * opaque row in its column. Then, for each row, it builds the lower envelope of parabolas over the
 * columns that have an opaque pixel, and walks that envelope from left to right.
 */
#include "finish.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vellox::assetgen
{

Image reduce(const Image& source, int32_t width, int32_t height, plugkit::ResizeRecipe recipe)
{
    Image out(width, height);
    const plugkit::ImageResizer resizer;
    resizer.resize(source.ref(), out.ref(), recipe);
    return out;
}

void bleedTransparentColours(Image& image)
{
    const int32_t w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return;
    constexpr int64_t kFar = std::numeric_limits<int64_t>::max() / 4;

    // Exact Euclidean distance transform that keeps the nearest point (after Felzenszwalb
    // and Huttenlocher): first the nearest opaque row in each column, then per row the lower
    // envelope of the parabolas (x - p)^2 + dy(p)^2.
    std::vector<int32_t> nearestRow(size_t(w) * size_t(h), -1);
    bool anyOpaque = false;
    for (int32_t x = 0; x < w; ++x)
    {
        // The downward pass keeps the last opaque row at or above y. The upward pass replaces it
        // only when the row below is strictly nearer, so ties keep the upper one: with opaque rows
        // 1 and 5, y = 3 keeps 1.
        int32_t last = -1;
        for (int32_t y = 0; y < h; ++y)
        {
            if (image.at(x, y).a == 255) last = y;
            nearestRow[size_t(y) * size_t(w) + size_t(x)] = last;
        }
        last = -1;
        for (int32_t y = h - 1; y >= 0; --y)
        {
            if (image.at(x, y).a == 255) last = y;
            int32_t& best = nearestRow[size_t(y) * size_t(w) + size_t(x)];
            if (last >= 0 && (best < 0 || last - y < y - best)) best = last;
            if (best >= 0) anyOpaque = true;
        }
    }
    if (!anyOpaque) return;

    std::vector<int64_t> f(static_cast<size_t>(w));
    std::vector<int32_t> hull(static_cast<size_t>(w));
    std::vector<double> boundary(static_cast<size_t>(w) + 1);
    std::vector<plugkit::RGBA> row(static_cast<size_t>(w));
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t p = 0; p < w; ++p)
        {
            const int32_t r = nearestRow[size_t(y) * size_t(w) + size_t(p)];
            // f is the squared vertical distance: r = 7 and y = 4 give 9. Columns with no opaque
            // pixel get kFar and are left out of the envelope.
            f[size_t(p)] = r < 0 ? kFar : int64_t(r - y) * int64_t(r - y);
        }
        // Lower envelope over the columns that have an opaque pixel at all.
        int32_t k = -1;
        for (int32_t q = 0; q < w; ++q)
        {
            if (f[size_t(q)] >= kFar) continue;
            double s = -std::numeric_limits<double>::infinity();
            while (k >= 0)
            {
                const int32_t v = hull[size_t(k)];
                // s is the x where parabola q drops below parabola v.
                s = double((f[size_t(q)] + int64_t(q) * q) - (f[size_t(v)] + int64_t(v) * v)) /
                    double(2 * (q - v));
                // If that crossing lies left of where v starts, v is never lowest, so it is
                // popped.
                if (s > boundary[size_t(k)]) break;
                --k;
            }
            ++k;
            hull[size_t(k)] = q;
            boundary[size_t(k)] = k == 0 ? -std::numeric_limits<double>::infinity() : s;
            boundary[size_t(k) + 1] = std::numeric_limits<double>::infinity();
        }
        if (k < 0) continue; // no opaque pixel in any column (cannot happen once anyOpaque)
        int32_t j = 0;
        for (int32_t x = 0; x < w; ++x)
        {
            while (boundary[size_t(j) + 1] < double(x)) ++j;
            const int32_t p = hull[size_t(j)];
            const int32_t r = nearestRow[size_t(y) * size_t(w) + size_t(p)];
            row[size_t(x)] = image.at(p, r);
        }
        for (int32_t x = 0; x < w; ++x)
        {
            plugkit::RGBA& px = image.at(x, y);
            // Only alpha 0 changes, and the alpha stays 0. Partly transparent pixels keep their
            // colour.
            if (px.a == 0) px = plugkit::RGBA{row[size_t(x)].r, row[size_t(x)].g, row[size_t(x)].b, 0};
        }
    }
}

} // namespace vellox::assetgen
