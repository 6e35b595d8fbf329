#pragma once
// FramePixels: where the pixels of an image frame lie in its texture, for
// sprites that edit or read their pictures pixel by pixel: the frame's
// rectangle clipped to the texture. Empty (no texture) for a frame without
// a 32-bit texture or with a rectangle starting before the texture.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/image.h"

struct FramePixels {
    Kesh::ImageData* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0;

    explicit FramePixels(const std::shared_ptr<Kesh::ImageFrame>& frame) {
        if (!frame || !frame->texture || frame->texture->getBytesPerPixel() != 4) return;
        const Kesh::Rectangle_t<int>& r = frame->rect;
        if (r.x < 0 || r.y < 0) return;
        texture = frame->texture.get();
        x = r.x;
        y = r.y;
        width = std::max(0, std::min(r.width, texture->getTextureWidth() - r.x));
        height = std::max(0, std::min(r.height, texture->getTextureHeight() - r.y));
    }
    // While the texture is locked: the frame's first pixel of row j.
    uint32_t* row(int j) const {
        return reinterpret_cast<uint32_t*>(texture->getPixels() + size_t(y + j) * size_t(texture->getPitch())) + x;
    }
};
