#pragma once
// The editor's embedded files: its pictures, drawn at build time from the layout by
// tools/vellox-assets (their names and sizes are in layout.h), and its font. The data is
// constant and lives as long as the program. [any thread]

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellox
{

struct EmbeddedAsset
{
    const char* name;
    const uint8_t* data;
    size_t size;
};

// In the order of the layout's picture table, then the font.
extern const EmbeddedAsset kEmbeddedAssets[];
extern const size_t kEmbeddedAssetCount;

// The font file, embedded under its own name.
inline constexpr const char* kFontAssetName = "BigShouldersDisplay_400Regular.ttf";

// The file embedded under `name`, or null.
inline const EmbeddedAsset* findEmbeddedAsset(std::string_view name)
{
    for (size_t i = 0; i < kEmbeddedAssetCount; ++i)
        if (name == kEmbeddedAssets[i].name) return &kEmbeddedAssets[i];
    return nullptr;
}

} // namespace vellox
