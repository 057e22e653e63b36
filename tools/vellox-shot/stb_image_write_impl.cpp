// The PNG writer of vellox-shot, compiled here so it needs no shared stb library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
