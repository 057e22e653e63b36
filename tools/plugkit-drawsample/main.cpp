// plugkit-drawsample [--font FILE] [OUTPUT_DIR]
// Writes text.png (the editor's font at several sizes, alignments, spacing and odd input)
// and shapes.png (meter LEDs, the resize grip, overlapping squares under both winding rules,
// arcs) into OUTPUT_DIR (default out/drawsample), each with an enlarged inset.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <stb/stb_image_write.h>

#include "plugkit/canvas/canvas.h"
#include "plugkit/core/memory.h"
#include "plugkit/graphics/filltext.h"
#include "plugkit/graphics/font.h"
#include "plugkit/graphics/fonttables.h"

using namespace plugkit;

namespace
{

struct Picture
{
    int32_t width, height;
    std::vector<RGBA> pixels;

    Picture(int32_t w, int32_t h, RGBA fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    ImageRef<RGBA> ref()
    {
        return ImageRef<RGBA>{width, height, int64_t(width) * 4, pixels.data()};
    }
    ImageRef<RGBA> area(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return ref().crop(Box::fromXYWH(x, y, w, h));
    }

    // Copies the box (x, y, w, h) enlarged `zoom` times to (dx, dy), nearest neighbour;
    // what falls outside the picture is left out.
    void zoomCopy(int32_t x, int32_t y, int32_t w, int32_t h, int32_t zoom, int32_t dx, int32_t dy)
    {
        for (int32_t j = 0; j < h * zoom && dy + j < height; ++j)
            for (int32_t i = 0; i < w * zoom && dx + i < width; ++i)
                pixels[size_t(dy + j) * width + dx + i] =
                    pixels[size_t(y + j / zoom) * width + x + i / zoom];
    }

    bool write(const std::string& path) const
    {
        // PNG takes the straight alpha as it is; the samples are drawn opaque.
        return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
    }
};

std::vector<uint8_t> readFile(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

void crosshair(Picture& p, int32_t x, int32_t y, RGBA c)
{
    for (int32_t d = -6; d <= 6; ++d)
    {
        if (x + d >= 0 && x + d < p.width) p.pixels[size_t(y) * p.width + x + d] = c;
        if (y + d >= 0 && y + d < p.height) p.pixels[size_t(y + d) * p.width + x] = c;
    }
}

void drawText(Picture& pic, Font& font)
{
    const RGBA ink = rgba(236, 226, 204, 255);
    const RGBA dim = rgba(140, 130, 110, 255);
    float y = 26;
    for (const float size : {10.0f, 13.0f, 16.0f, 20.0f, 24.0f, 32.0f, 48.0f})
    {
        char label[96];
        std::snprintf(label, sizeof label, "%g px  Bass amount 3.2 dB  TEXTURE LEVELS x8", size);
        fillText(pic.ref(), font, label, size, 0.0f, ink, 12.0f, y);
        y += size * 1.35f + 6.0f;
    }

    // Alignment around anchors (crosshairs), letter spacing, sub-pixel steps, odd input.
    const int32_t top = int32_t(y) + 10;
    const char* words[] = {"hAlignCenter", "vAlignCenter", "-12.5 dB"};
    for (int i = 0; i < 3; ++i)
    {
        const int32_t ax = 90 + 170 * i, ay = top + 20;
        fillText(pic.ref(), font, words[i], 20, 0, ink, float(ax), float(ay), hAlignCenter,
                 vAlignCenter);
        crosshair(pic, ax, ay, rgba(255, 60, 60, 255));
    }
    fillText(pic.ref(), font, "LETTER SPACING 3 PX", 18, 3.0f, ink, 12, float(top + 62));
    for (int i = 0; i < 8; ++i)
        fillText(pic.ref(), font, "|", 20, 0, dim, 300.0f + 6.0f * float(i) + 0.125f * float(i),
                 float(top + 62));
    fillText(pic.ref(), font, "Bad UTF-8: [\xC3\x28] [\xED\xA0\x80] \xE2\x82", 18, 0, ink, 12,
             float(top + 92));
    // Cut by the picture's left edge.
    fillText(pic.ref(), font, "CLIPPED AT THE LEFT", 24, 0, dim, -40, float(top + 124));

    // Inset: the 13 px line enlarged six times.
    pic.zoomCopy(12, 36, 150, 22, 6, pic.width - 150 * 6 - 10, pic.height - 22 * 6 - 10);
}

void drawShapes(Picture& pic)
{
    Canvas canvas;

    // Two meters: 3 rows of 40 LEDs of radius 3, lit up to a level.
    canvas.initialize(pic.area(10, 10, 400, 60));
    for (int i = 0; i < 120; ++i)
    {
        const int column = i % 40, row = i / 40;
        const bool lit = column < 26 - 6 * row;
        const RGBA on = column < 30 ? rgba(60, 230, 90, 255) : rgba(240, 70, 50, 255);
        canvas.fillStyle(lit ? on : rgba(40, 50, 44, 255));
        canvas.fillCircle(6.0f + 9.5f * float(column), 10.0f + 18.0f * float(row), 3.0f);
    }

    // The resize grip: a corner triangle with grooves, drawn with translate as widgets do.
    canvas.initialize(pic.area(430, 10, 60, 60));
    canvas.translate(-430, -10);
    canvas.fillStyle(rgba(90, 90, 96, 255));
    canvas.beginPath();
    canvas.moveTo(488, 16);
    canvas.lineTo(488, 68);
    canvas.lineTo(436, 68);
    canvas.fill();
    canvas.fillStyle(rgba(200, 200, 210, 255));
    for (int k = 0; k < 4; ++k)
    {
        const float d = 12.0f + 11.0f * float(k);
        canvas.beginPath();
        canvas.moveTo(488 - d, 68);
        canvas.lineTo(488, 68 - d);
        canvas.lineTo(488, 68 - d + 2.5f);
        canvas.lineTo(488 - d + 2.5f, 68);
        canvas.fill();
    }

    // Overlapping squares drawn the same way round: non-zero fills the overlap, even-odd
    // leaves it empty.
    for (int rule = 0; rule < 2; ++rule)
    {
        canvas.initialize(pic.area(10 + 130 * rule, 90, 120, 120));
        canvas.fillStyle(rgba(70, 140, 240, 255));
        canvas.fillRule(rule == 0 ? windingNonZero : windingEvenOdd);
        canvas.beginPath();
        canvas.rect(10, 10, 70, 70);
        canvas.rect(40.5f, 40.5f, 70, 70);
        canvas.fill();
    }

    // Arcs and circles of several sizes, one half outside its area.
    canvas.initialize(pic.area(270, 90, 220, 120));
    canvas.fillStyle(rgba(250, 200, 60, 255));
    canvas.beginPath();
    canvas.moveTo(60, 60);
    canvas.arc(60, 60, 50, -0.5f, 3.6f, false);
    canvas.fill();
    canvas.fillStyle(rgba(250, 120, 160, 255));
    for (int i = 0; i < 6; ++i)
        canvas.fillCircle(130.0f + 14.0f * float(i), 20.0f + 17.0f * float(i), 1.0f + float(i));
    canvas.fillStyle(rgba(120, 220, 220, 200));
    canvas.fillCircle(215, 95, 30);

    // Inset: LEDs and the grip enlarged eight times.
    pic.zoomCopy(10, 10, 60, 24, 8, 10, 220);
    pic.zoomCopy(460, 38, 30, 32, 8, 520, 220);
}

bool makeDirectory(const std::string& path)
{
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
        {
            partial = path.substr(0, i);
            if (!partial.empty()) mkdir(partial.c_str(), 0755);
        }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int main(int argc, char** argv)
{
    const char* fontPath = VELLOX_FONT_FILE;
    std::string outDir = "out/drawsample";
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            fontPath = argv[++i];
        else if (std::strcmp(argv[i], "--help") == 0 || argv[i][0] == '-')
        {
            std::printf("usage: plugkit-drawsample [--font FILE] [OUTPUT_DIR]\n");
            return argv[i][1] == '-' && argv[i][2] == 'h' ? 0 : 2;
        }
        else
            outDir = argv[i];
    }

    const std::vector<uint8_t> fontBytes = readFile(fontPath);
    if (fontBytes.empty())
    {
        std::fprintf(stderr, "cannot read the font %s (run scripts/fetch-font.sh)\n", fontPath);
        return 1;
    }
    if (!makeDirectory(outDir))
    {
        std::fprintf(stderr, "cannot create %s\n", outDir.c_str());
        return 1;
    }
    char* copyright = readFontCopyrightNotice(fontBytes.data(), fontBytes.size());
    std::printf("font: %s\n      %s\n", fontPath,
                copyright != nullptr ? copyright : "(no copyright notice)");
    std::free(copyright);

    Font* font = mallocNew<Font>(fontBytes.data(), fontBytes.size());
    Picture text(1100, 640, rgba(28, 26, 24, 255));
    drawText(text, *font);
    Picture shapes(800, 490, rgba(22, 24, 28, 255));
    drawShapes(shapes);
    destroyFree(font);

    bool ok = true;
    for (auto [picture, name] : {std::pair<Picture*, const char*>{&text, "text.png"},
                                 std::pair<Picture*, const char*>{&shapes, "shapes.png"}})
    {
        const std::string path = outDir + "/" + name;
        if (picture->write(path))
            std::printf("wrote %s\n", path.c_str());
        else
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
