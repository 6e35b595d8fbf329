/*
 * Reveals a source image through a grey mask. setProgress stores a clamped value and marks the
 * sprite dirty. draw turns progress and minProgress into thresholds from 0 to 255, and only when
 * the threshold differs from the last one computed does applyThreshold copy the source's first
 * frame into the sprite's own writable picture, with alpha cleared outside the band.
 * setSourceImage creates that picture and forces the next computation; setup finds the mask from a
 * script object or a resource name.
 */
#include "game/sprites/threshold_sprite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/debug_output.h"
#include "game/sprites/frame_pixels.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_object.h"

using namespace Kesh;

namespace {

// x rounded to the nearest integer, halves to the even neighbour (the
// default rounding mode), kept within the range of int.
int roundHalfEven(float x) {
    // nearbyint follows the current rounding mode, so 127.5 becomes 128 and 2.5 becomes 2 under
    // the default.
    const float r = std::nearbyint(x);
    // A NaN fails every comparison, so the negated test sends it to INT_MIN along with values
    // below the range.
    if (!(r >= float(INT_MIN))) return INT_MIN;  // NaN too
    // INT_MAX is not exact in float and would round up to 2^31, so the test uses 2^31 itself to
    // keep the cast from overflowing.
    if (r >= 2147483648.0f) return INT_MAX;
    return int(r);
}

}  // namespace

ThresholdSprite::ThresholdSprite(float minProgress) : Sprite(0, 0, nullptr), minProgress_(minProgress) {
    setLuaClass("ThresholdSprite");
}

ThresholdSprite::~ThresholdSprite() = default;

int ThresholdSprite::thresholdOf(float progress) {
    // Example: progress 0.5 gives 127.5, which rounds to 128; progress 1 gives 255.
    const float product = progress * 255.0f;
    return roundHalfEven(product);
}

void ThresholdSprite::setProgress(float value) {
    const float clamped = std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 1.0f);
    // An unchanged value leaves dirty_ alone, so draw does not look at the threshold again.
    if (clamped == progress_) return;
    progress_ = clamped;
    dirty_ = true;
}

bool ThresholdSprite::setThresholdMask(std::shared_ptr<Mask> mask) {
    // A null mask passes this test and clears the mask.
    if (mask && mask->getKind() != Mask::AlphaMask) {
        debugPrintf("ThresholdSprite \"%s\": the mask \"%s\" is a bit mask, not a grey mask of one byte a pixel; "
                    "the sprite keeps its mask.\n",
                    getName().c_str(), mask->getFileName().c_str());
        return false;
    }
    thresholdMask_ = std::move(mask);
    return true;
}

void ThresholdSprite::setup(const LuaVar& table) {
    Sprite::setup(table);
    if (table.isTable()) {
        const LuaVar value = table.get("thresholdMask");
        // A script object must be a Mask that can hand out a shared pointer to itself; anything
        // else is reported and the mask stays.
        if (Interface* object = value.toCppObject()) {
            auto* mask = dynamic_cast<Mask*>(object);
            std::shared_ptr<Mask> shared = mask ? mask->sharedFromThisAs<Mask>() : nullptr;
            if (shared)
                setThresholdMask(std::move(shared));
            else
                debugPrintf("ThresholdSprite \"%s\": \"thresholdMask\" is an object that is not a mask; "
                            "the sprite keeps its mask.\n",
                            getName().c_str());
        } else if (value.isString()) {
            utf8string name = value.toString();
            const LuaVar section = table.get("section");
            // A bare name takes the section as a suffix, so "ring" with section "hud" is looked up
            // as "ring:hud".
            if (name.findChar(':') < 0 && section.isString()) name = name + ":" + section.toString();
            Application* app = Application::instance;
            ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
            // Without an application or resource manager, or when the lookup finds nothing, the
            // mask is cleared. A value that is neither an object nor a string leaves it untouched.
            setThresholdMask(resources ? resources->getMask(name) : nullptr);
        }
    }
    // The sprite's image is adopted as the source only while there is none. setSourceImage then
    // swaps the picture in as the sprite's image, so a later setup does not take the picture as
    // the source.
    if (getImage() && !sourceImage_) setSourceImage(getImage());
}

void ThresholdSprite::setSourceImage(std::shared_ptr<Image> image) {
    if (image == sourceImage_) return;
    sourceImage_ = std::move(image);
    resize(float(getImageWidth()), float(getImageHeight()));
    dirty_ = true;
    // thresholdOf of a clamped progress lies in 0..255 and never equals INT_MIN, so the next draw
    // recomputes even when the threshold is unchanged.
    lastThreshold_ = INT_MIN;
    const std::shared_ptr<ImageFrame> first = sourceImage_ ? sourceImage_->firstFrame() : nullptr;
    // An empty or missing first frame gets no picture, and the sprite keeps the image it had.
    if (!first || first->rect.width <= 0 || first->rect.height <= 0) return;
    Application* app = Application::instance;
    Renderer* renderer = app ? app->getRenderer().get() : nullptr;
    if (!renderer) return;
    std::shared_ptr<Image> picture = renderer->createImage(kImageName, 3, first->rect.width, first->rect.height);
    // A picture without a texture is dropped, and the previous image stays shown.
    if (picture && picture->firstFrame() && picture->firstFrame()->texture) setImage(std::move(picture));
}

void ThresholdSprite::draw(Graphics* graphics) {
    if (dirty_) {
        const int threshold = thresholdOf(progress_);
        // The result of applyThreshold is ignored. lastThreshold_ is updated either way, so a
        // failed write is tried again only once the threshold changes.
        if (threshold != lastThreshold_) {
            applyThreshold(threshold, thresholdOf(minProgress_));
            lastThreshold_ = threshold;
        }
        dirty_ = false;
    }
    Sprite::draw(graphics);
}

bool ThresholdSprite::applyThreshold(int threshold, int minThreshold) {
    const std::shared_ptr<Image>& picture = getImage();
    if (!picture || !sourceImage_ || !thresholdMask_ || !thresholdMask_->hasData() ||
        thresholdMask_->getKind() != Mask::AlphaMask)
        return false;
    const FramePixels out(picture->firstFrame());
    const FramePixels in(sourceImage_->firstFrame());
    if (!out.texture || !in.texture) return false;

    // Only what the mask, the source and the picture all cover.
    const Mask& mask = *thresholdMask_;
    const int maskWidth = mask.getWidth();
    const int width = std::min({in.width, out.width, maskWidth});
    int height = std::min({in.height, out.height, mask.getHeight()});
    const size_t maskBytes = mask.getBits().size();
    // The rows are cut to what the mask's bytes hold: a mask 100 wide that claims 50 rows but
    // holds 4000 bytes gives 40 rows.
    if (width > 0 && size_t(height) * size_t(maskWidth) > maskBytes) height = int(maskBytes / size_t(maskWidth));

    // The band as a range of mask values lo..hi (compared as unsigned
    // numbers, a negative threshold is above every value), its ends moved
    // in where 0 or 255 may not be shown; a pixel is shown when its value
    // minus lo is at most hi - lo.
    int lo = minThreshold < 0 || minThreshold > 255 ? 256 : minThreshold;
    int hi = threshold < 0 || threshold > 255 ? 255 : threshold;
    if (lo == 0 && !canShowBlack_) lo = 1;
    if (hi == 255 && !canShowWhite_) hi = 254;
    // Example: threshold 128, minThreshold 0 and no black give lo 1 and span 127. Mask value 64
    // gives 63 and is shown; 200 gives 199 and is hidden; 0 wraps to a huge value and is hidden.
    // With lo 256, every value wraps and none is shown.
    if (lo > hi) lo = 256, hi = 256;
    const uint32_t low = uint32_t(lo), span = uint32_t(hi - lo);
    // XOR with 0xFF turns a value v into 255 - v, so the band is measured from the other end of
    // the mask's range.
    const uint32_t flip = inverse_ ? 0xFFu : 0u;

    if (!out.texture->lock(Lockable::kWrite)) return false;
    // A failed read lock releases the write lock already taken, so the picture is never left
    // locked.
    if (!in.texture->lock(Lockable::kRead)) {
        out.texture->unlock();
        return false;
    }
    uint8_t* outBits = out.texture->getPixels();
    const uint8_t* inBits = in.texture->getPixels();
    // Null pixel pointers write nothing, yet the call still unlocks and reports true.
    if (outBits && inBits) {
        const uint8_t* maskRow = mask.getBits().data();
        for (int y = 0; y < height; ++y, maskRow += maskWidth) {
            // Rows are found through each texture's pitch and frame offset, and each pixel is read
            // as one 32-bit word; the mask row advances by the mask's own width.
            auto* dst = reinterpret_cast<uint32_t*>(outBits + size_t(out.y + y) * size_t(out.texture->getPitch())) + out.x;
            const auto* src =
                reinterpret_cast<const uint32_t*>(inBits + size_t(in.y + y) * size_t(in.texture->getPitch())) + in.x;
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] & ((uint32_t(maskRow[x]) ^ flip) - low <= span ? 0xFFFFFFFFu : 0x00FFFFFFu);
        }
    }
    in.texture->unlock();
    out.texture->unlock();
    return true;
}
