// vellox-assets [--font FILE] [--embed SOURCE] [--notice FILE] [--preview] OUTPUT_DIR
// Draws the editor's pictures from its layout and writes them into OUTPUT_DIR under their
// embedded names (JPEG background, PNG filmstrips and switches). Options:
//   --font FILE     the editor's font (default: the one the build fetched)
//   --embed SOURCE  also write a C++ source embedding the pictures and the font
//   --notice FILE   also write the font's copyright notice (for the bundle's resources)
//   --preview       also write preview.png: the whole editor drawn with these pictures
// Exits non-zero, saying why, when a file cannot be read or written or a caption would
// come near an element of the layout.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "assetset.h"
#include "editor/assets.h"
#include "encode.h"
#include "plugkit/graphics/font.h"
#include "plugkit/graphics/fonttables.h"
#include "preview.h"

using namespace vellox;
using namespace vellox::assetgen;

namespace
{

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// Written under a temporary name and renamed, so an interrupted run leaves no half file.
bool writeFile(const std::string& path, const void* data, size_t size)
{
    const std::string part = path + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0)
    {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

bool makeDirectories(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
        {
            const std::string prefix = path.substr(0, i);
            if (::mkdir(prefix.c_str(), 0755) != 0)
            {
                struct stat st;
                if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
            }
        }
    return true;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: vellox-assets [--font FILE] [--embed SOURCE] [--notice FILE] [--preview] OUTPUT_DIR\n");
    return 2;
}

int fail(const std::string& what)
{
    std::fprintf(stderr, "vellox-assets: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string fontPath = VELLOX_FONT_FILE, embedPath, noticePath, outputDir;
    bool preview = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--font" && hasValue) fontPath = argv[++i];
        else if (arg == "--embed" && hasValue) embedPath = argv[++i];
        else if (arg == "--notice" && hasValue) noticePath = argv[++i];
        else if (arg == "--preview") preview = true;
        else if (!arg.empty() && arg[0] != '-' && outputDir.empty()) outputDir = arg;
        else return usage();
    }
    if (outputDir.empty()) return usage();

    std::vector<uint8_t> fontFile;
    if (!readFile(fontPath, fontFile) || fontFile.empty()) return fail("cannot read the font " + fontPath);
    if (plugkit::fontOffsetForIndex(fontFile.data(), fontFile.size(), 0) < 0)
        return fail(fontPath + " is not a TrueType font");
    plugkit::Font font(fontFile.data(), fontFile.size());

    std::map<std::string, Image> images;
    const std::vector<EncodedFile> pictures = generatePictures(font, preview ? &images : nullptr);

    if (!makeDirectories(outputDir)) return fail("cannot create " + outputDir);
    for (const EncodedFile& f : pictures)
        if (!writeFile(outputDir + "/" + f.name, f.bytes.data(), f.bytes.size()))
            return fail("cannot write " + outputDir + "/" + f.name);
    if (preview)
    {
        const std::vector<uint8_t> png = encodePNG(drawPreview(font, images));
        if (!writeFile(outputDir + "/preview.png", png.data(), png.size()))
            return fail("cannot write " + outputDir + "/preview.png");
    }

    if (!embedPath.empty())
    {
        std::vector<EncodedFile> embedded = pictures;
        embedded.push_back(EncodedFile{kFontAssetName, fontFile});
        const std::string source = embeddingSource(embedded);
        if (!writeFile(embedPath, source.data(), source.size())) return fail("cannot write " + embedPath);
    }
    if (!noticePath.empty())
    {
        char* notice = plugkit::readFontCopyrightNotice(fontFile.data(), fontFile.size());
        if (notice == nullptr) return fail(fontPath + " has no copyright notice");
        std::string text = std::string(notice) + "\n";
        std::free(notice);
        if (!writeFile(noticePath, text.data(), text.size())) return fail("cannot write " + noticePath);
    }
    return 0;
}
