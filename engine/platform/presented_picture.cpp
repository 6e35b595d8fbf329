/*
 * Holds the one picture a render device presented last and writes it as a PNG through libpng. A
 * device either stores a finished picture, or hands over a function that makes one, and that
 * function runs only when something reads the picture. Making the alpha opaque is also put off
 * until the first read, so a present nobody reads costs no conversion. The screenshot written at
 * shutdown reads the picture and passes its rows to writePng.
 */
#include "platform/presented_picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Kesh::Platform {

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    if (width <= 0 || height <= 0 || !pixels) return fail("no picture to write");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return fail("out of memory");
    }
    std::vector<uint8_t> row(size_t(width) * 4);
    // libpng reports errors by jumping back here, where the structures and the file are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return fail("write failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            // Each ARGB word becomes R, G, B, A bytes: 0x80FF2010 gives FF 20 10 80.
            row[size_t(x) * 4 + 0] = uint8_t(src[x] >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(src[x] >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(src[x]);
            row[size_t(x) * 4 + 3] = uint8_t(src[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes buffered data, so a failure here means the file may be incomplete.
    if (std::fclose(file) != 0) return fail("write failed");
    return true;
}

PresentedPicture& PresentedPicture::instance() {
    static PresentedPicture shown;
    return shown;
}

const Picture& PresentedPicture::picture() const {
    if (make_) {
        // The function is moved out and cleared before it runs, so it runs at most once.
        const std::function<Picture()> make = std::move(make_);
        make_ = nullptr;
        picture_ = make();
        alphaPending_ = true;
    }
    if (alphaPending_) {
        // Forces alpha to 0xFF once, e.g. 0x00123456 becomes 0xFF123456.
        for (uint32_t& pixel : picture_.pixels) pixel |= 0xFF000000u;
        alphaPending_ = false;
    }
    return picture_;
}

Picture PresentedPicture::take() {
    make_ = nullptr;
    // The caller refills the picture, so no alpha fix is owed for it.
    alphaPending_ = false;
    return std::exchange(picture_, Picture());
}

void PresentedPicture::store(Picture picture, bool opaque) {
    make_ = nullptr;
    picture_ = std::move(picture);
    alphaPending_ = !opaque;
}

void PresentedPicture::storeLater(std::function<Picture()> make) {
    picture_ = Picture();
    alphaPending_ = false;
    make_ = std::move(make);
}

void PresentedPicture::setKeep(bool keep) {
    keep_ = keep;
    if (!keep) {
        picture_ = Picture();
        make_ = nullptr;
    }
}

bool PresentedPicture::writeScreenshot(const std::string& path, std::string* error) const {
    const Picture& shown = picture();
    if (shown.pixels.empty()) {
        if (error) *error = path + ": no frame was presented";
        return false;
    }
    return writePng(path, shown.width, shown.height, shown.pixels.data(), error);
}

// Restores the defaults: no picture, nothing waiting, keep on.
void PresentedPicture::reset() { *this = PresentedPicture(); }

}  // namespace Kesh::Platform
