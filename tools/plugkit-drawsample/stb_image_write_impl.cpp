// The PNG writer of the tool, compiled here so the tool needs no shared stb library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
