#pragma once
// A hit mask made from an image file: one byte per pixel (kind 0, the
// image's red channel, used as alpha) or one bit per pixel (kind 1, set
// where the byte reaches the threshold; most significant bit first).

#include <cstdint>
#include <string>
#include <vector>

#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class Application;

class Mask : public BaseObject {
public:
    enum Kind { AlphaMask = 0, BitMask = 1 };

    Mask(const utf8string& fileName, int kind, int frameCount = 1)
        : fileName_(fileName), frameCount_(frameCount), kind_(kind) {}

    // Reads the pixels through the application's file system (from disk
    // without one). Returns 4 when the file name is empty, -1 when the mask
    // now has pixels, 7 when the image is too big and 0 otherwise (with the
    // image loader's reason in reason, when given).
    int load(float threshold, Application* application, std::string* reason = nullptr);

    const utf8string& getFileName() const { return fileName_; }
    int getKind() const { return kind_; }
    int getFrameCount() const { return frameCount_; }
    void setFrameCount(int count) { frameCount_ = count; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getBits() const { return bits_; }
    bool hasData() const { return !bits_.empty(); }
    // The mask's value at a pixel: the byte, or 255 / 0 for a set / clear
    // bit; 0 outside the mask.
    int valueAt(int x, int y) const;

    // The cut-off byte value of a threshold: threshold * 255 rounded,
    // clamped to 0..255.
    static int thresholdByte(float threshold);

private:
    utf8string fileName_;
    int frameCount_;
    std::vector<uint8_t> bits_;
    int kind_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Kesh
