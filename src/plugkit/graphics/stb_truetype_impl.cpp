// The TrueType parser and glyph rasteriser, compiled into this library so that the plug-in
// carries its own copy and needs no shared stb library at run time. Its allocations go
// through safeMalloc: running out of memory while rasterising a glyph is fatal, like every
// other allocation of the framework, instead of silently giving an empty glyph.
#include <cstdlib>

#include "plugkit/core/memory.h"

#define STBTT_malloc(size, user) ((void)(user), plugkit::safeMalloc(size))
#define STBTT_free(p, user) ((void)(user), std::free(p))
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
