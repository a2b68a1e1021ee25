// The one place where the stb image, image-writer, font and OGG decoders are compiled.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

// Without STB_VORBIS_HEADER_ONLY this header brings its implementation.
#include <stb/stb_vorbis.h>
