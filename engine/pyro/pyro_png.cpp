// PNG images of particle files, decoded with libpng's simplified interface:
// every colour type, palette and transparency expanded, 16-bit samples
// reduced to 8, into RGBA bytes, which read as 32-bit little-endian pixels
// have red in the lowest byte.

#include <png.h>

#include <cstring>

#include "pyro/pyro_kit.h"
#include "pyro/pyro_records.h"

namespace PyroParticles {

namespace {
constexpr uint8_t kPngMagic[4] = {0x89, 0x50, 0x4E, 0x47};
// Particle images are small; a larger header is taken as damage rather
// than risking a huge allocation.
constexpr uint32_t kMaxImageSide = 8192;
}  // namespace

std::vector<uint32_t> decodePng(const std::vector<uint8_t>& data, int& width, int& height) {
    if (data.size() < 4 || std::memcmp(data.data(), kPngMagic, 4) != 0) throw CPyroException("Image is not a PNG");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        throw CPyroException(std::string("PNG header cannot be read: ") + image.message);
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
        png_image_free(&image);
        throw CPyroException("PNG size out of range");
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw CPyroException("PNG does not decode: " + message);
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (uint32_t& p : pixels) p = __builtin_bswap32(p);
#endif
    return pixels;
}

}  // namespace PyroParticles
