/*
 * Reads an image file into a hit mask and answers per-pixel queries on it. The mask either keeps
 * one byte per pixel or packs one bit per pixel, set where the byte reaches the threshold byte.
 * load replaces bits_, width_ and height_ only after a full decode, and valueAt gives 0 for an
 * empty mask or a pixel outside it.
 */
#include "resources/mask.h"

#include <cmath>

#include "resources/image_loader.h"
#include "resources/resource_object.h"

namespace Kesh {

int Mask::thresholdByte(float threshold) {
    // Rounds to the nearest byte: a threshold of 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
    // which is clamped to 255.
    const float t = threshold * 255.0f + 0.5f;
    if (!(t > 0.0f)) return 0;  // also NaN
    return t >= 255.0f ? 255 : static_cast<int>(t);
}

int Mask::load(float threshold, Application* application, std::string* reason) {
    if (fileName_.empty()) return ResourceErrorEmptyFileName;
    ImageLoader loader(application, fileName_);
    int width = -1;
    int height = -1;
    if (loader.getSize(width, height) && loader.readHeader()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * height);
        if (loader.decodeInto8(bytes.data(), width, height)) {
            if (kind_ == BitMask) {
                const int t = thresholdByte(threshold);
                std::vector<uint8_t> packed((bytes.size() + 7) / 8, 0);
                for (size_t i = 0; i < bytes.size(); ++i) {
                    // Pixel i lands in byte i / 8 at bit 7 - i % 8, so pixel 10 sets 0x20 in byte
                    // 1.
                    if (bytes[i] >= t) packed[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
                }
                bytes = std::move(packed);
            }
            bits_ = std::move(bytes);
            width_ = width;
            height_ = height;
        }
    }
    // Success is judged by bits_ rather than by this call, so a failed reload of a mask that
    // loaded before still returns ResourceErrorNone with the old pixels.
    if (!bits_.empty()) return ResourceErrorNone;
    if (reason) *reason = loader.getError();
    return loader.isTooBig() ? ResourceErrorTooBig : ResourceErrorUnspecified;
}

int Mask::valueAt(int x, int y) const {
    if (bits_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const size_t i = static_cast<size_t>(y) * width_ + x;
    if (kind_ == BitMask) return (bits_[i / 8] & (0x80u >> (i % 8))) ? 255 : 0;
    return bits_[i];
}

}  // namespace Kesh
