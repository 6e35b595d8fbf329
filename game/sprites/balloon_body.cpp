/*
 * Assembles a balloon body from nine slice images and a tip image. The slices are looked up once
 * into the caller's cache. Each call then finds the tip, works out the body as whole middle tiles
 * and places the tip between the bottom corners. It then either only sizes the parent or copies
 * every slice and the tip into a new image that the parent takes.
 */
#include "game/sprites/balloon_body.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "graphics/image.h"
#include "graphics/renderer.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "sprites/sprite.h"

using namespace Kesh;

namespace {

enum Slice { TopLeft, Top, TopRight, Left, Middle, Right, BottomLeft, Bottom, BottomRight };

const char* const kSliceNames[BalloonBody::kSliceCount] = {
    "balloon_topleft", "balloon_top",        "balloon_topright",    "balloon_left",       "balloon_middle",
    "balloon_right",   "balloon_bottomleft", "balloon_bottom",      "balloon_bottomright"};
// Indexed by tip type: TipNone has no name and TipCustom lies past the end, so findTip maps it
// before indexing.
const char* const kTipNames[] = {nullptr, "balloon_pointer_small", "balloon_pointer_medium", "balloon_pointer_large",
                                 "balloon_bubble"};

std::shared_ptr<Image> findImage(const utf8string& name) {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->getImage(name + ":game") : nullptr;
}

std::shared_ptr<Image> findTip(const BalloonBody::Request& r) {
    if ((r.tipType == BalloonBody::TipPoint || r.tipType == BalloonBody::TipCustom) && !r.customTip.empty())
        if (std::shared_ptr<Image> custom = findImage(r.customTip)) return custom;
    // A custom tip without its own image falls back to the small pointer; TipNone and unknown
    // types give no tip.
    const int type = r.tipType == BalloonBody::TipCustom ? BalloonBody::TipPoint : r.tipType;
    if (type < BalloonBody::TipPoint || type > BalloonBody::TipBubble) return nullptr;
    return findImage(utf8string(kTipNames[type]) + r.suffix);
}

// b must be positive, which the zero-size check before each call ensures. Example: ceilDiv(25, 10)
// is 3, ceilDiv(-5, 10) is 0.
int64_t ceilDiv(int64_t a, int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

std::shared_ptr<Image> BalloonBody::create(Sprite* parent, SliceCache& cache, const Request& request, int& totalHeight,
                                           PointF* tipOut) {
    if (cache.empty())
        for (const char* name : kSliceNames) {
            std::shared_ptr<Image> image = findImage(utf8string(name) + request.suffix);
            // A missing image keeps its slot as null so the indexes stay aligned; the cache is
            // filled only while empty.
            cache.pushBack(image ? image->firstFrame() : nullptr);
        }
    const std::shared_ptr<Image> tip = findTip(request);
    if (!tip || cache.size() != kSliceCount) return nullptr;
    // Every slice is copied: a missing one builds nothing, as a size of 0.
    for (const auto& slice : cache)
        if (!slice) return nullptr;

    const std::shared_ptr<ImageFrame> tipFrame = tip->firstFrame();
    const int64_t tipW = tipFrame ? tipFrame->size.x : 0, tipH = tipFrame ? tipFrame->size.y : 0;
    const int64_t wTL = cache[TopLeft]->size.x, hTL = cache[TopLeft]->size.y;
    const int64_t wM = cache[Middle]->size.x, hM = cache[Middle]->size.y;
    const int64_t wTR = cache[TopRight]->size.x, hBL = cache[BottomLeft]->size.y;
    // wM and hM are divisors in ceilDiv; a zero there or in a corner builds nothing.
    if (!wTL || !hTL || !wM || !hM || !wTR || !hBL) return nullptr;

    // Example: width 100, corners 20 wide, middle 16, tip 30: max(60, 30) = 60 needs 4 tiles, so
    // the body is 104 wide. Holding at least the tip width keeps the tip between the corners.
    const int64_t cols = ceilDiv(std::max<int64_t>(int64_t(request.width) - (wTL + wTR), tipW), wM);
    const int64_t rows = ceilDiv(std::max<int64_t>(int64_t(request.height) - (hTL + hBL), 0), hM);
    const int64_t totalW = cols * wM + wTL + wTR, totalH = rows * hM + hTL + hBL;
    // The tip is copied from bottomY down, so the picture is as high as the taller of the bottom
    // corner and the tip, below the tiles.
    const int64_t fullH = hTL + rows * hM + std::max(hBL, tipH);
    if (totalW > INT_MAX || fullH > INT_MAX) return nullptr;
    const int64_t rightX = totalW - wTR, bottomY = totalH - hBL;

    int64_t tipX = 0;
    if (tipFrame) {
        if (request.tipSide == TipLeft)
            tipX = wTL;
        else if (request.tipSide == TipRight)
            tipX = rightX - tipW;
        else
            tipX = (totalW - tipW) / 2;
    }
    tipX += request.tipShift;
    // Clamped between the bottom corners; cols keeps rightX - tipW at or right of wTL, so the
    // range is never empty.
    tipX = tipX <= wTL ? wTL : std::min(tipX, rightX - tipW);

    totalHeight = int(totalH);
    // The tip's end: the middle of the tip at the bottom of the whole picture.
    if (tipOut) *tipOut = PointF(float(tipX + tipW / 2), float(fullH));
    if (request.measureOnly) {
        if (parent) {
            parent->setImage(nullptr);
            parent->setSize(float(totalW), float(fullH));
        }
        return nullptr;
    }

    Application* app = Application::instance;
    Renderer* renderer = app ? app->getRenderer().get() : nullptr;
    if (!renderer) return nullptr;
    std::shared_ptr<Image> image = renderer->createImage("Balloon SpriteExt", 3, int(totalW), int(fullH));
    const std::shared_ptr<ImageFrame> frame = image ? image->firstFrame() : nullptr;
    if (frame && frame->texture) {
        const Point_t<int> full{static_cast<int>(totalW), static_cast<int>(fullH)};
        frame->setGeometry(frame->rect, full, Point_t<int>(), full);
        // When the lock fails the image is still given to the parent, unpainted.
        if (frame->texture->lock(Lockable::kWrite)) {
            // Only when the tip reaches below the bottom corners: that strip beside the tip is
            // filled, and the slices cover everything else.
            if (fullH > totalH) frame->fillRect(0, int(totalH), int(totalW), int(fullH - totalH), 0x00FFFFFFu);
            auto copy = [&](int slice, int64_t x, int64_t y) {
                ImageFrame& s = *cache[slice];
                s.copyRect(0, 0, s.rect.width, s.rect.height, *frame, int(x), int(y));
            };
            copy(TopLeft, 0, 0);
            copy(TopRight, rightX, 0);
            copy(BottomLeft, 0, bottomY);
            copy(BottomRight, rightX, bottomY);
            for (int64_t c = 0; c < cols; ++c) {
                copy(Top, wTL + c * wM, 0);
                copy(Bottom, wTL + c * wM, bottomY);
            }
            for (int64_t r = 0; r < rows; ++r) {
                copy(Left, 0, hTL + r * hM);
                for (int64_t c = 0; c < cols; ++c) copy(Middle, wTL + c * wM, hTL + r * hM);
                copy(Right, rightX, hTL + r * hM);
            }
            // Last, so the tip's pixels replace the bottom edge where they overlap.
            if (tipFrame) tipFrame->copyRect(0, 0, tipFrame->rect.width, tipFrame->rect.height, *frame, int(tipX), int(bottomY));
            frame->texture->unlock();
        }
    }
    if (parent) {
        parent->setImage(image);
        parent->setSize(float(totalW), float(fullH));
    }
    return image;
}
