#include "knobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "finish.h"
#include "painting.h"

namespace vellox::assetgen
{

namespace
{

constexpr float kPi = 3.14159265f;
constexpr float kStartAngle = 0.75f * kPi; // lower left
constexpr float kSweep = 1.5f * kPi;       // 270 degrees

// Colours of the whole set, warm and muted to sit on the light panel.
constexpr Colour kShadow = colour8(40, 24, 12, 255);
constexpr Colour kCapLight = colour8(252, 248, 240);
constexpr Colour kCapDark = colour8(206, 196, 181);
constexpr Colour kCapRim = colour8(150, 136, 120);
constexpr Colour kPointerDark = colour8(38, 30, 26);
constexpr Colour kBakeliteLight = colour8(86, 72, 64);
constexpr Colour kBakeliteDark = colour8(30, 24, 21);
constexpr Colour kBakeliteRim = colour8(112, 98, 88);
constexpr Colour kPointerLight = colour8(244, 236, 222);
constexpr Colour kTick = colour8(92, 78, 66);
constexpr Colour kCentreMark = colour8(186, 40, 32);

Colour fromRGBA(plugkit::RGBA c)
{
    return colour8(c.r, c.g, c.b, c.a);
}

// Lengths in a design are pixels of the frame at scale 1; drawing happens at kSupersample.
struct FrameCanvas
{
    int32_t size;  // frame size at scale 1
    float unit;    // drawn pixels per frame pixel
    float centre;  // in drawn pixels
    MaskPainter masks;

    explicit FrameCanvas(int32_t frameSize)
        : size(frameSize), unit(float(kSupersample)), centre(float(frameSize * kSupersample) / 2.0f)
    {
    }

    int32_t drawn() const { return size * kSupersample; }

    Mask mask(const std::function<void(plugkit::Canvas&)>& draw)
    {
        return masks.draw(drawn(), drawn(), draw);
    }
    Mask disc(float r)
    {
        return mask([&](plugkit::Canvas& c) { circle(c, centre, centre, r * unit); });
    }
    Mask band(float inner, float outer, float a0, float a1)
    {
        return mask([&](plugkit::Canvas& c) {
            annularSector(c, centre, centre, inner * unit, outer * unit, a0, a1);
        });
    }
    // A radial bar at `angle` from radius r0 to r1, `width` wide, round ends.
    Mask spoke(float angle, float r0, float r1, float width)
    {
        const float cs = std::cos(angle), sn = std::sin(angle);
        return mask([&](plugkit::Canvas& c) {
            roundedLine(c, centre + cs * r0 * unit, centre + sn * r0 * unit, centre + cs * r1 * unit,
                        centre + sn * r1 * unit, width * unit);
        });
    }
    Mask dot(float angle, float r, float radius)
    {
        const float x = centre + std::cos(angle) * r * unit, y = centre + std::sin(angle) * r * unit;
        return mask([&](plugkit::Canvas& c) { circle(c, x, y, radius * unit); });
    }
    // A soft shadow of `shape`, moved down by `drop` and blurred over `softness`.
    Mask shadow(const Mask& shape, float drop, float softness, float strength)
    {
        return scaled(blurred(shifted(shape, 0, int32_t(std::lround(drop * unit))), softness * unit), strength);
    }
    // Vertical light over a disc of radius r: `top` at its top, `bottom` at its bottom.
    std::function<Colour(float, float)> verticalGradient(float r, Colour top, Colour bottom) const
    {
        const float y0 = centre - r * unit, span = 2.0f * r * unit;
        return [y0, span, top, bottom](float, float y) {
            return mix(top, bottom, std::clamp((y - y0) / span, 0.0f, 1.0f));
        };
    }

    Image finish(const Painting& painting) const
    {
        Image image = reduce(painting.toImage(), size, size, plugkit::ResizeRecipe::sRGBWithAlpha);
        bleedTransparentColours(image);
        return image;
    }
};

// A layer of a knob that is the same in every frame.
struct Layer
{
    Mask mask;
    std::function<Colour(float, float)> colour;
};

void paint(Painting& painting, const std::vector<Layer>& layers)
{
    for (const Layer& l : layers) painting.over(l.mask, l.colour);
}

std::function<Colour(float, float)> solid(Colour c)
{
    return [c](float, float) { return c; };
}

// Ring knobs: a band cut at the value over its shadow, then a light cap with a pointer.
class RingKnob
{
public:
    explicit RingKnob(PictureId id)
        : large_(id == PictureId::mixRing), canvas_(pictureInfo(id).frameWidth), colours_(ringColours(id))
    {
        FrameCanvas& k = canvas_;
        const float outer = large_ ? 59.0f : 37.0f, inner = large_ ? 51.0f : 31.0f;
        cap_ = large_ ? 44.0f : 24.0f;
        inner_ = inner;
        outer_ = outer;
        // No shadow around the band: its edge stays its own colour at every scale.
        band_ = k.band(inner, outer, kStartAngle, kStartAngle + kSweep);

        const Mask cap = k.disc(cap_);
        above_.push_back({k.shadow(cap, 1.6f, 2.4f, 0.45f), solid(kShadow)});
        above_.push_back({cap, solid(kCapRim)});
        const Mask face = k.disc(cap_ - 1.0f);
        above_.push_back({face, k.verticalGradient(cap_, kCapLight, kCapDark)});
        // A faint second light near the top edge gives the cap a rounded look.
        const float y0 = k.centre - cap_ * k.unit, span = 2.0f * cap_ * k.unit;
        above_.push_back({minus(face, k.disc(cap_ - 2.2f)), [y0, span](float, float y) {
                              const float t = std::clamp((y - y0) / span, 0.0f, 1.0f);
                              return Colour{1.0f, 1.0f, 1.0f, 0.43f * (1.0f - t)};
                          }});
    }

    Image frame(float v)
    {
        FrameCanvas& k = canvas_;
        Painting painting(k.drawn(), k.drawn());
        // The filled part is the same band cut at the value: track and fill share their
        // edges, and the full band shows no track at all.
        const Mask filled = v >= 1.0f ? band_ : k.band(inner_, outer_, kStartAngle, kStartAngle + kSweep * v);
        painting.over(minus(band_, filled), fromRGBA(colours_.track));
        painting.over(filled, fromRGBA(colours_.fill));
        paint(painting, above_);
        const float angle = knobAngle(v);
        if (large_)
            painting.over(k.dot(angle, cap_ - 7.0f, 3.0f), kPointerDark); // the label fills the middle
        else
            painting.over(k.spoke(angle, 9.0f, 19.5f, 3.2f), kPointerDark);
        return k.finish(painting);
    }

private:
    bool large_;
    FrameCanvas canvas_;
    RingColours colours_;
    float cap_ = 0, inner_ = 0, outer_ = 0;
    Mask band_;
    std::vector<Layer> above_;
};

// Disc knobs: a dark cap with a flat top and a light pointer. The centred one has a ring of
// scale ticks and marks its zero at the top. The plain one has no ticks: its value label
// stands right against its right side, where the ticks near three o'clock would read as a
// minus sign before the value.
class DiscKnob
{
public:
    explicit DiscKnob(PictureId id) : canvas_(pictureInfo(id).frameWidth)
    {
        FrameCanvas& k = canvas_;
        const bool centred = id == PictureId::centredDisc;
        for (int i = 0; i <= 10 && centred; ++i)
        {
            if (i == 5) continue;
            const bool end = i == 0 || i == 10;
            layers_.push_back({k.spoke(knobAngle(float(i) / 10.0f), 31.5f, end ? 35.5f : 34.5f, end ? 2.0f : 1.5f),
                               solid(kTick)});
        }
        if (centred)
        {
            const float c = k.centre, u = k.unit;
            layers_.push_back({k.mask([&](plugkit::Canvas& p) {
                                   p.moveTo(c - 3.2f * u, c - 37.0f * u);
                                   p.lineTo(c + 3.2f * u, c - 37.0f * u);
                                   p.lineTo(c, c - 31.5f * u);
                                   p.closePath();
                               }),
                               solid(kCentreMark)});
        }
        constexpr float capRadius = 27.0f, top = 19.5f;
        const Mask cap = k.disc(capRadius);
        layers_.push_back({k.shadow(cap, 2.0f, 2.8f, 0.55f), solid(kShadow)});
        layers_.push_back({cap, solid(kBakeliteRim)});
        layers_.push_back({k.disc(capRadius - 1.2f), k.verticalGradient(capRadius, kBakeliteLight, kBakeliteDark)});
        layers_.push_back({k.disc(top + 0.8f), solid(colour8(20, 16, 14, 160))});
        layers_.push_back({k.disc(top), k.verticalGradient(top, colour8(74, 62, 55), colour8(44, 36, 32))});
    }

    Image frame(float v)
    {
        FrameCanvas& k = canvas_;
        Painting painting(k.drawn(), k.drawn());
        paint(painting, layers_);
        painting.over(k.spoke(knobAngle(v), 7.0f, 24.5f, 3.4f), kPointerLight);
        return k.finish(painting);
    }

private:
    FrameCanvas canvas_;
    std::vector<Layer> layers_;
};

bool isDisc(PictureId id)
{
    return id == PictureId::centredDisc || id == PictureId::disc;
}

} // namespace

float knobAngle(float v)
{
    return kStartAngle + kSweep * v;
}

RingColours ringColours(PictureId ring)
{
    if (ring == PictureId::gainRing)
        return RingColours{plugkit::RGBA{64, 56, 50, 255}, plugkit::RGBA{226, 146, 42, 255}};
    return RingColours{plugkit::RGBA{58, 48, 44, 255}, plugkit::RGBA{198, 40, 32, 255}};
}

Image drawKnobFrame(PictureId knob, int32_t frame)
{
    const float v = float(frame) / float(pictureInfo(knob).frames - 1);
    if (isDisc(knob)) return DiscKnob(knob).frame(v);
    return RingKnob(knob).frame(v);
}

Image drawFilmstrip(PictureId knob)
{
    const PictureInfo& info = pictureInfo(knob);
    Image strip(info.frameWidth, info.height());
    auto place = [&](int32_t i, const Image& frame) {
        std::memcpy(&strip.at(0, i * info.frameHeight), frame.pixels.data(),
                    frame.pixels.size() * sizeof(plugkit::RGBA));
    };
    const float last = float(info.frames - 1);
    if (isDisc(knob))
    {
        DiscKnob painter(knob);
        for (int32_t i = 0; i < info.frames; ++i) place(i, painter.frame(float(i) / last));
    }
    else
    {
        RingKnob painter(knob);
        for (int32_t i = 0; i < info.frames; ++i) place(i, painter.frame(float(i) / last));
    }
    return strip;
}

} // namespace vellox::assetgen
