#include "game/minigames/cream_sprite.h"

#include <algorithm>
#include <cmath>

#include "game/sprites/frame_pixels.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// The first frame of a mask of one byte a pixel: rows of the mask's width,
// the mask's height divided by its frame count. Empty for a bit mask, a
// mask without pixels, or one whose bytes do not fill that frame.
struct MaskFrame {
    const uint8_t* bytes = nullptr;
    int width = 0, height = 0;

    explicit MaskFrame(const std::shared_ptr<Mask>& mask) {
        if (!mask || mask->getKind() != Mask::AlphaMask || !mask->hasData()) return;
        const int w = mask->getWidth();
        const int h = mask->getHeight() / std::max(1, mask->getFrameCount());
        if (w <= 0 || h <= 0 || mask->getBits().size() < size_t(w) * size_t(h)) return;
        bytes = mask->getBits().data();
        width = w;
        height = h;
    }
    const uint8_t* row(int j) const { return bytes + size_t(j) * size_t(width); }
};

// The part of a w x h rectangle at (x, y) that lies on an area of the
// given size: where it starts, its size, and how many of its columns and
// rows lie off the left and the top. Empty (width or height 0) when
// nothing of it does.
struct Overlap {
    int x = 0, y = 0, width = 0, height = 0, skippedColumns = 0, skippedRows = 0;

    Overlap(int64_t left, int64_t top, int w, int h, int areaWidth, int areaHeight) {
        const int64_t skipX = std::max<int64_t>(0, -left), skipY = std::max<int64_t>(0, -top);
        const int64_t x0 = left + skipX, y0 = top + skipY;
        const int64_t cw = std::min<int64_t>(int64_t(w) - skipX, int64_t(areaWidth) - x0);
        const int64_t ch = std::min<int64_t>(int64_t(h) - skipY, int64_t(areaHeight) - y0);
        if (cw <= 0 || ch <= 0) return;
        x = int(x0);
        y = int(y0);
        width = int(cw);
        height = int(ch);
        skippedColumns = int(skipX);
        skippedRows = int(skipY);
    }
    bool empty() const { return width <= 0 || height <= 0; }
};

struct ShapeCount {
    int64_t masked = 0, covered = 0;
};

// The shape's masked pixels on the picture and, with the picture's pixels
// locked, those of them under cream of kCoveredAlpha or more.
ShapeCount countShape(const CreamSprite::Shape& shape, const FramePixels& picture, bool withPixels) {
    ShapeCount count;
    const MaskFrame mask(shape.mask);
    if (!mask.bytes) return count;
    const Overlap o(shape.x, shape.y, mask.width, mask.height, picture.width, picture.height);
    if (o.empty()) return count;
    // The mask is read mirrored by the flips: column i of the overlap uses
    // mask column first + i * step.
    const int firstColumn = shape.flipHorizontal ? mask.width - 1 - o.skippedColumns : o.skippedColumns;
    const int step = shape.flipHorizontal ? -1 : 1;
    for (int j = 0; j < o.height; ++j) {
        const int maskRow = shape.flipVertical ? mask.height - 1 - o.skippedRows - j : o.skippedRows + j;
        const uint8_t* m = mask.row(maskRow) + firstColumn;
        const uint32_t* p = withPixels ? picture.row(o.y + j) + o.x : nullptr;
        for (int i = 0; i < o.width; ++i, m += step) {
            if (!*m) continue;
            ++count.masked;
            if (p && (p[i] >> 24) >= uint32_t(CreamSprite::kCoveredAlpha)) ++count.covered;
        }
    }
    return count;
}

}  // namespace

CreamSprite::CreamSprite() : Sprite(0, 0, nullptr) {
    setLuaClass("CreamSprite");
    setName("creampie");
}

CreamSprite::~CreamSprite() = default;

void CreamSprite::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Sprite>(state, "CreamSprite", "Sprite");
}

void CreamSprite::draw(Graphics* graphics) {
    applyStamps();
    Sprite::draw(graphics);
}

void CreamSprite::createCreamImage() {
    const std::shared_ptr<ImageFrame> first = creamSource_ ? creamSource_->firstFrame() : nullptr;
    const FramePixels source(first);
    if (!source.texture || source.width <= 0 || source.height <= 0) return;
    Application* app = Application::instance;
    Renderer* renderer = app ? app->getRenderer().get() : nullptr;
    if (!renderer) return;
    if (!source.texture->lock(Lockable::kRead)) return;
    std::shared_ptr<Image> cream = renderer->createImage(kImageName, 3, source.width, source.height);
    const FramePixels target(cream ? cream->firstFrame() : nullptr);
    if (target.texture && target.texture->lock(Lockable::kWrite)) {
        setImage(cream);
        if (source.texture->getPixels() && target.texture->getPixels()) {
            const int w = std::min(source.width, target.width), h = std::min(source.height, target.height);
            for (int j = 0; j < h; ++j) {
                const uint32_t* from = source.row(j);
                uint32_t* to = target.row(j);
                for (int i = 0; i < w; ++i) to[i] = from[i] & 0x00FFFFFFu;
            }
        }
        target.texture->unlock();
    }
    source.texture->unlock();
}

void CreamSprite::addStamp(const std::shared_ptr<Mask>& brush, int x, int y) {
    if (!MaskFrame(brush).bytes || !getImage()) return;
    pendingStamps_.pushBack(Stamp{brush, x, y});
}

bool CreamSprite::addShape(Shape shape) {
    const FramePixels picture(getImage() ? getImage()->firstFrame() : nullptr);
    if (countShape(shape, picture, false).masked == 0) return false;
    shapeRecords_.pushBack(std::move(shape));
    return true;
}

void CreamSprite::applyStamps() {
    if (pendingStamps_.empty()) return;
    const FramePixels picture(getImage() ? getImage()->firstFrame() : nullptr);
    if (!picture.texture) return;
    if (!picture.texture->lock(Lockable::kRead | Lockable::kWrite)) return;
    if (!picture.texture->getPixels()) {
        picture.texture->unlock();
        return;
    }
    for (const Stamp& stamp : pendingStamps_) {
        const MaskFrame brush(stamp.brush);
        if (!brush.bytes) continue;
        const Overlap o(int64_t(stamp.x) - brush.width / 2, int64_t(stamp.y) - brush.height / 2, brush.width,
                        brush.height, picture.width, picture.height);
        if (o.empty()) continue;
        for (int j = 0; j < o.height; ++j) {
            const uint8_t* b = brush.row(o.skippedRows + j) + o.skippedColumns;
            uint32_t* p = picture.row(o.y + j) + o.x;
            for (int i = 0; i < o.width; ++i) {
                const uint32_t alpha = std::min<uint32_t>(255, (p[i] >> 24) + b[i]);
                p[i] = (p[i] & 0x00FFFFFFu) | (alpha << 24);
            }
        }
    }
    pendingStamps_.clear();
    updateCoverage();
    picture.texture->unlock();
}

void CreamSprite::updateCoverage() {
    const FramePixels picture(getImage() ? getImage()->firstFrame() : nullptr);
    if (!picture.texture || !picture.texture->getPixels()) return;
    for (Shape& shape : shapeRecords_) {
        if (shape.coverage >= 1.0f) continue;
        const ShapeCount count = countShape(shape, picture, true);
        if (count.covered == 0) continue;
        // Complete only when every masked pixel is covered, however many.
        const float share = float(double(count.covered) / double(count.masked));
        shape.coverage = count.covered < count.masked ? std::min(share, std::nextafter(1.0f, 0.0f)) : 1.0f;
    }
}
