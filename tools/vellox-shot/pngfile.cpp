/*
 * Encodes pictures as PNG bytes in memory with stb's callback writer and writes them to disk
 * through render::PendingFile. writePNGFiles encodes and writes every picture under a temporary
 * name first, and only then commits them all.
 */
#include "pngfile.h"

#include <memory>

#include "errors.h"
#include "pendingfile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace vellox::shot
{

namespace
{

// stb may call this several times for one picture, each time with the next piece of the file. Each
// piece goes onto the end of the vector passed as the context.
void append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<uint8_t> encodePNG(const Picture& picture)
{
    // The 4 components and the row stride of width * 4 hold only because an RGBA pixel is exactly
    // four bytes with no padding.
    static_assert(sizeof(plugkit::RGBA) == 4);
    std::vector<uint8_t> file;
    if (stbi_write_png_to_func(append, &file, picture.width, picture.height, 4,
                               picture.pixels.data(), picture.width * 4) == 0)
        throw render::RenderError("the picture could not be encoded as PNG");
    return file;
}

void writePNGFiles(const std::vector<std::string>& paths, const std::vector<Picture>& pictures)
{
    // Every file is written under a temporary name first; the names appear at the end.
    std::vector<std::unique_ptr<render::PendingFile>> files;
    // Paths and pictures are paired by index, so pictures needs at least as many entries as paths.
    for (size_t i = 0; i < paths.size(); ++i)
    {
        files.push_back(std::make_unique<render::PendingFile>(paths[i]));
        const std::vector<uint8_t> bytes = encodePNG(pictures[i]);
        files.back()->write(bytes.data(), bytes.size());
    }
    // Commits start only after every picture has been encoded and written, so an encoding failure
    // throws before any path is committed.
    for (auto& f : files)
        f->commit();
}

} // namespace vellox::shot
