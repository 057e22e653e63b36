#include "switches.h"

#include <cmath>

#include "finish.h"
#include "knobs.h"
#include "painting.h"

namespace vellox::assetgen
{

namespace
{

constexpr float kPi = 3.14159265f;

Colour symbolColour(PictureId id)
{
    switch (id)
    {
    case PictureId::switchOn: return colour8(214, 44, 34);
    case PictureId::switchOffDark: return colour8(84, 62, 48);
    default: return colour8(236, 230, 220);
    }
}

} // namespace

Image drawSwitch(PictureId id)
{
    const PictureInfo& info = pictureInfo(id);
    const int32_t size = info.frameWidth * kSupersample;
    const float u = float(kSupersample), c = float(size) / 2.0f;
    MaskPainter masks;
    Painting painting(size, size);

    // In switch pixels: ring radius 9.5, stroke 2.6, open 38 degrees either side of the top;
    // the bar from the centre to above the ring.
    constexpr float radius = 9.5f, stroke = 2.6f, gap = 38.0f * kPi / 180.0f;
    const float top = -0.5f * kPi;
    const Mask symbol = masks.draw(size, size, [&](plugkit::Canvas& k) {
        const float inner = (radius - stroke / 2.0f) * u, outer = (radius + stroke / 2.0f) * u;
        annularSector(k, c, c + 0.6f * u, inner, outer, top + gap, top + 2.0f * kPi - gap);
        // Round ends on the ring.
        for (const float a : {top + gap, top - gap})
            circle(k, c + std::cos(a) * radius * u, c + 0.6f * u + std::sin(a) * radius * u,
                   stroke / 2.0f * u);
        roundedLine(k, c, c - 11.4f * u, c, c - 1.2f * u, stroke * u);
    });

    if (id == PictureId::switchOn)
        painting.over(scaled(blurred(symbol, 2.6f * u), 0.75f), colour8(236, 70, 40));
    else if (id == PictureId::switchOffDark)
        // Pressed into the panel: a light edge below the symbol.
        painting.over(scaled(shifted(symbol, 0, int32_t(u)), 0.55f), colour8(255, 250, 240));
    painting.over(symbol, symbolColour(id));

    Image image = reduce(painting.toImage(), info.frameWidth, info.frameHeight,
                         plugkit::ResizeRecipe::sRGBWithAlpha);
    bleedTransparentColours(image);
    return image;
}

} // namespace vellox::assetgen
