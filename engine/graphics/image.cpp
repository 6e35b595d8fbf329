/*
 * Frames built from Lua tables or from a texture and rectangle get their texture coordinates from
 * the rectangle and the texture's allocated size. Their addresses are kept in a registry so that
 * addresses held by scripts can be mapped back to frames. Pixel operations clip each request to
 * both frames' rectangles and textures, lock the textures, and then work on 32-bit pixels row by
 * row. Image turns a Lua description into explicit frames or into a grid of default frames, and
 * scales their sizes by the window's built-for size over the created size. assignTexture cuts grid
 * cells from the texture and relies on the cols and scale that setup leaves behind.
 */
#include "graphics/image.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "script/application.h"
#include "script/lua_safe.h"
#include "script/lua_var.h"
#include "window/game_window.h"

namespace Kesh {

// --- frames -------------------------------------------------------------------------------

namespace {

// Addresses of the live frames: only these are turned back into frames.
std::unordered_set<const void*>& liveFrames() {
    // The set is a function-local static, so it exists before the first frame is constructed, even
    // during static initialisation.
    static std::unordered_set<const void*> set;
    return set;
}

}  // namespace

// Every constructor inserts and the destructor erases, so the set holds exactly the addresses of
// frames that are alive.
ImageFrame::ImageFrame() { liveFrames().insert(this); }

// Every field except the BaseObject state is copied, and the copy registers its own address; the
// shared_ptr copy shares the texture.
ImageFrame::ImageFrame(const ImageFrame& other)
    : BaseObject(), iTexturedFrame(), texture(other.texture), rect(other.rect), size(other.size),
      untrimmedSize(other.untrimmedSize), offset(other.offset), u(other.u), v(other.v), du(other.du), dv(other.dv) {
    liveFrames().insert(this);
}

ImageFrame::~ImageFrame() { liveFrames().erase(this); }

std::shared_ptr<ImageFrame> ImageFrame::fromAddress(const void* address) {
    // The address is cast back only after the set confirms that a frame lives there; null and
    // destroyed addresses give an empty pointer.
    if (!address || !liveFrames().count(address)) return nullptr;
    return static_cast<ImageFrame*>(const_cast<void*>(address))->sharedFromThisAs<ImageFrame>();
}

ImageFrame::ImageFrame(const LuaVar& t) {
    liveFrames().insert(this);
    // The named key wins over the positional one, and an index of 0 disables the fallback; {10,
    // 20, 30, 40} gives x 10, y 20, width 30, height 40.
    auto number = [&t](const char* key, int index, int& out) {
        if (t.getInt(key, out)) return true;
        return index > 0 && t.getInt(index, out);
    };
    number("x", 1, rect.x);
    number("y", 2, rect.y);
    // "width" is tried before "w" and position 3.
    if (!t.getInt("width", rect.width)) number("w", 3, rect.width);
    if (!t.getInt("height", rect.height)) number("h", 4, rect.height);
    // Edges and sizes come from the file: the corner is worked out in 64
    // bits and kept in the int range.
    auto corner = [](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); };
    // With a negative width the stored x is the far corner, so minX 5 with width -10 gives x 15,
    // and x + width is 5.
    int edge = 0;
    if (t.getInt("minX", edge)) rect.x = corner(int64_t{edge} + (rect.width < 0 ? -int64_t{rect.width} : 0));
    if (t.getInt("minY", edge)) rect.y = corner(int64_t{edge} + (rect.height < 0 ? -int64_t{rect.height} : 0));
    // maxX is applied after minX and overrides it. maxX 100 with width 30 gives x 70; with a
    // negative width, x is the maximum itself.
    if (t.getInt("maxX", edge)) rect.x = rect.width >= 0 ? corner(int64_t{edge} - rect.width) : edge;
    if (t.getInt("maxY", edge)) rect.y = rect.height >= 0 ? corner(int64_t{edge} - rect.height) : edge;
    // size starts as the rect size before "sw"/"sh", and untrimmedSize starts as that result
    // before "ow"/"oh".
    size = Point_t<int>(rect.width, rect.height);
    t.getInt("sw", size.x);
    t.getInt("sh", size.y);
    untrimmedSize = size;
    t.getInt("ow", untrimmedSize.x);
    t.getInt("oh", untrimmedSize.y);
    t.getInt("rx", offset.x);
    t.getInt("ry", offset.y);
}

ImageFrame::ImageFrame(std::shared_ptr<ImageData> t, const Rectangle_t<int>& r, const Point_t<int>& untrimmed,
                       const Point_t<int>& off, const Point_t<int>& sz)
    : texture(std::move(t)) {
    liveFrames().insert(this);
    // The fallback uses getWidth/getHeight, not the getTextureWidth/getTextureHeight that updateUV
    // divides by.
    Rectangle_t<int> full = r;
    if (texture && full.width == 0) full.width = texture->getWidth();
    if (texture && full.height == 0) full.height = texture->getHeight();
    setGeometry(full, untrimmed, off, sz);
}

void ImageFrame::setGeometry(const Rectangle_t<int>& r, const Point_t<int>& untrimmed, const Point_t<int>& off,
                             const Point_t<int>& sz) {
    rect = r;
    offset = off;
    // With rect width 30, offset.x 4, sz.x 0 and untrimmed.x 0, both size.x and untrimmedSize.x
    // become 34.
    size.x = sz.x != 0 ? sz.x : r.width + off.x;
    size.y = sz.y != 0 ? sz.y : off.y + r.height;
    untrimmedSize.x = untrimmed.x != 0 ? untrimmed.x : size.x;
    untrimmedSize.y = untrimmed.y != 0 ? untrimmed.y : size.y;
    updateUV();
}

// The UVs are recomputed against the new texture's dimensions.
void ImageFrame::setTexture(std::shared_ptr<ImageData> t) {
    texture = std::move(t);
    updateUV();
}

void ImageFrame::updateUV() {
    // Without a texture, or with a zero-sized one, u, v, du and dv keep their previous values,
    // which avoids dividing by zero.
    if (!texture || texture->getTextureWidth() < 1 || texture->getTextureHeight() < 1) return;
    const float tw = float(texture->getTextureWidth()), th = float(texture->getTextureHeight());
    // A rect at x 64 with width 32 in a texture 256 wide gives u 0.25 and du 0.125; a negative
    // width gives a negative du.
    u = float(rect.x) / tw;
    v = float(rect.y) / th;
    du = float(rect.width) / tw;
    dv = float(rect.height) / th;
}

namespace {

// The part of a frame the pixel operations may touch: its rectangle within
// its texture, as [left, right) x [top, bottom).
struct Bounds {
    int left, top, right, bottom;
};

// False only for a missing texture or one that is not 4 bytes per pixel; empty bounds still return
// true and are caught by clipTo.
bool pixelBounds(const ImageFrame& f, Bounds& b) {
    if (!f.texture || f.texture->getBytesPerPixel() != 4) return false;
    // Negative extents are normalised: x 50 with width -20 becomes [30, 50). The result is then
    // cut to zero and to the texture's allocated size.
    const int l = std::min(f.rect.x, f.rect.x + f.rect.width), r = std::max(f.rect.x, f.rect.x + f.rect.width);
    const int t = std::min(f.rect.y, f.rect.y + f.rect.height), bt = std::max(f.rect.y, f.rect.y + f.rect.height);
    b = {std::max(l, 0), std::max(t, 0), std::min(r, f.texture->getTextureWidth()),
         std::min(bt, f.texture->getTextureHeight())};
    return true;
}

// Clips the area at (x, y) of size (w, h) to the bounds, moving the
// matching corner (ox, oy) of a second area along. False when nothing is
// left.
bool clipTo(const Bounds& b, int& x, int& y, int& w, int& h, int& ox, int& oy) {
    // Moving the left edge shifts the partner corner by the same amount, keeping both areas
    // aligned: left 0, x -3, w 10, ox 5 gives x 0, ox 8, w 7.
    if (x < b.left) {
        const int d = b.left - x;
        x += d, ox += d, w -= d;
    }
    if (y < b.top) {
        const int d = b.top - y;
        y += d, oy += d, h -= d;
    }
    // The right and bottom edges only shrink w and h, and the partner corner stays put; a result
    // of zero or less means nothing is left.
    w = std::min(w, b.right - x);
    h = std::min(h, b.bottom - y);
    return w > 0 && h > 0;
}

uint32_t* pixelAt(ImageData& t, int x, int y) {
    // The row start comes from the pitch in bytes, computed in size_t, and then x advances in
    // 32-bit units.
    return reinterpret_cast<uint32_t*>(t.getPixels() + size_t(y) * size_t(t.getPitch())) + x;
}

}  // namespace

uint8_t* ImageFrame::pixelAddress(int x, int y) const {
    uint8_t* data = texture ? texture->getPixels() : nullptr;
    if (!data) return nullptr;
    // Both terms are widened to ptrdiff_t before multiplying, so negative offsets and large rows
    // are not computed in int.
    return data + ptrdiff_t(texture->getPitch()) * (ptrdiff_t(y) + rect.y) + 4 * (ptrdiff_t(x) + rect.x);
}

bool ImageFrame::copyRect(int x, int y, int width, int height, ImageFrame& destination, int destX, int destY) {
    Bounds sb, db;
    if (!pixelBounds(*this, sb) || !pixelBounds(destination, db)) return false;
    // The frame-relative positions become texture positions by adding each frame's rect origin.
    int sx = rect.x + x, sy = rect.y + y, dx = destination.rect.x + destX, dy = destination.rect.y + destY;
    int w = width, h = height;
    // The source is clipped first, moving the destination along, and then the other way round. An
    // empty result is a successful no-op.
    if (!clipTo(sb, sx, sy, w, h, dx, dy) || !clipTo(db, dx, dy, w, h, sx, sy)) return true;
    ImageData& dst = *destination.texture;
    ImageData& src = *texture;
    // The destination is locked before the source, and a failed source lock releases the
    // destination lock.
    if (!dst.lock(Lockable::kWrite)) return false;
    if (!src.lock(Lockable::kRead)) {
        dst.unlock();
        return false;
    }
    // memmove is used because both frames may share one texture and the rows may overlap.
    if (src.getPixels() && dst.getPixels())
        for (int j = 0; j < h; ++j) std::memmove(pixelAt(dst, dx, dy + j), pixelAt(src, sx, sy + j), size_t(w) * 4);
    src.unlock();
    dst.unlock();
    return true;
}

bool ImageFrame::fillRect(int x, int y, int width, int height, uint32_t argb) {
    Bounds b;
    if (!pixelBounds(*this, b)) return false;
    // ox and oy only absorb clipTo's partner shifts; fill has no second area.
    int ax = rect.x + x, ay = rect.y + y, w = width, h = height, ox = 0, oy = 0;
    if (!clipTo(b, ax, ay, w, h, ox, oy)) return true;
    if (!texture->lock(Lockable::kWrite)) return false;
    if (texture->getPixels())
        for (int j = 0; j < h; ++j) std::fill_n(pixelAt(*texture, ax, ay + j), w, argb);
    texture->unlock();
    return true;
}

bool ImageFrame::clearChannels(int x, int y, int width, int height, int channels) {
    Bounds b;
    if (!pixelBounds(*this, b)) return false;
    int ax = rect.x + x, ay = rect.y + y, w = width, h = height, ox = 0, oy = 0;
    if (!clipTo(b, ax, ay, w, h, ox, oy)) return true;
    // Channels 9, blue plus alpha, gives mask 0x00FFFF00; ANDing then keeps the other channels'
    // bits.
    uint32_t mask = 0xFFFFFFFFu;
    if (channels & 1) mask &= ~0x000000FFu;
    if (channels & 2) mask &= ~0x0000FF00u;
    if (channels & 4) mask &= ~0x00FF0000u;
    if (channels & 8) mask &= ~0xFF000000u;
    if (!texture->lock(Lockable::kWrite)) return false;
    if (texture->getPixels())
        for (int j = 0; j < h; ++j) {
            uint32_t* p = pixelAt(*texture, ax, ay + j);
            for (int i = 0; i < w; ++i) p[i] &= mask;
        }
    texture->unlock();
    return true;
}

bool ImageFrame::blendOnto(int width, int height, ImageFrame& destination, int destX, int destY, float opacity) {
    // The opacity becomes fixed point out of 256, so 0.5 gives 128 and 1 gives 256.
    const uint32_t f = uint32_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 256.0f));
    // A zero opacity returns success before any texture is checked.
    if (opacity == 0) return true;
    Bounds sb, db;
    if (!pixelBounds(*this, sb) || !pixelBounds(destination, db)) return false;
    // The source always starts at its rectangle's origin; only the destination takes an offset.
    int sx = rect.x, sy = rect.y, dx = destination.rect.x + destX, dy = destination.rect.y + destY;
    int w = width, h = height;
    if (!clipTo(sb, sx, sy, w, h, dx, dy) || !clipTo(db, dx, dy, w, h, sx, sy)) return true;
    ImageData& src = *texture;
    ImageData& dst = *destination.texture;
    if (!src.lock(Lockable::kRead)) return false;
    if (!dst.lock(Lockable::kWrite)) {
        src.unlock();
        return false;
    }
    if (src.getPixels() && dst.getPixels())
        for (int j = 0; j < h; ++j) {
            const uint32_t* s = pixelAt(src, sx, sy + j);
            uint32_t* d = pixelAt(dst, dx, dy + j);
            for (int i = 0; i < w; ++i) {
                const uint32_t sp = s[i], dp = d[i];
                // The source alpha is scaled by the opacity: alpha 200 with f 128 gives a of 100.
                const uint32_t a = ((sp >> 24) * f) >> 8;
                if (a == 0) continue;
                const uint32_t da = dp >> 24;
                // Over a fully transparent destination pixel, or for a of 254 or more, the source
                // pixel is stored unchanged, its own alpha included.
                if (da == 0 || a >= 254) {
                    d[i] = sp;
                    continue;
                }
                // wgt is the source's share out of 256: a 100 over da 100 gives 128, and each
                // channel becomes source × wgt plus destination × (255 - wgt), shifted right by 8.
                const uint32_t wgt = (a << 8) / (da + a);
                const uint32_t blue = (((sp & 255) * wgt) >> 8) + (((dp & 255) * (255 - wgt)) >> 8);
                const uint32_t green = (((dp >> 8) & 255) * (255 - wgt) + ((sp >> 8) & 255) * wgt) >> 8;
                const uint32_t red = (((dp >> 16) & 255) * (255 - wgt) + ((sp >> 16) & 255) * wgt) >> 8;
                // With a 100 and wgt 128 the new alpha is 50 + da, capped at 255.
                const uint32_t alpha = std::min(255u, ((a * wgt) >> 8) + da);
                d[i] = alpha << 24 | red << 16 | green << 8 | blue;
            }
        }
    dst.unlock();
    src.unlock();
    return true;
}

// --- images -------------------------------------------------------------------------------

Image::Image(const Image& prototype) : BaseObject(), iFramedImage(), cols(prototype.cols), scale(prototype.scale) {
    // Each frame is copy-constructed, so the copies register their own addresses and are not
    // shared with the prototype.
    for (const auto& f : prototype.frames) frames.pushBack(std::make_shared<ImageFrame>(*f));
}

// cols and scale stay at 1, so frameCount 4 on a 64x256 texture makes four 64x64 frames in one
// column.
Image::Image(std::shared_ptr<ImageData> texture, int frameCount) {
    createFrames(frameCount);
    assignTexture(std::move(texture));
}

void Image::createFrames(int count) {
    frames.clear();
    for (int i = 0; i < count; ++i) frames.pushBack(std::make_shared<ImageFrame>());
}

namespace {
void scaleSizes(ImageFrame& f, float s) {
    // A tiny "createdWidth" makes a huge scale: the sizes saturate.
    auto mul = [s](int value) { return int(LuaSafe::truncateToInt(double(float(value) * s))); };
    f.size = Point_t<int>(mul(f.size.x), mul(f.size.y));
    f.untrimmedSize = Point_t<int>(mul(f.untrimmedSize.x), mul(f.untrimmedSize.y));
    f.offset = Point_t<int>(mul(f.offset.x), mul(f.offset.y));
}
}  // namespace

bool Image::setup(const LuaVar& t) {
    // scale is reset on every setup, and stays 1 without an application, a window, or a nonzero
    // created size.
    scale = 1;
    Application* app = Application::instance;
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    float created = 0;
    if (window && window->keepsUnitWidth()) {
        // Built for width 1280 with createdWidth 640 gives scale 2.
        if (t.getFloat("createdWidth", created) && created != 0) scale = float(window->getBuiltForWidth()) / created;
    } else if (window) {
        if (t.getFloat("createdHeight", created) && created != 0)
            scale = float(window->getBuiltForHeight()) / created;
    }
    bool accepted = true;
    LuaVar list = t.get("f");
    if (list.isTable()) {
        // cols -1 tells assignTexture not to cut cells, so the table rects are kept.
        cols = -1;
        frames.clear();
        const int n = list.length();
        for (int i = 1; i <= n; ++i) frames.pushBack(std::make_shared<ImageFrame>(list.get(i)));
    } else {
        // "cols" doubles as the default frame count, and all three values are widened to 64 bits
        // so that products from file values cannot overflow int.
        int colsRead = 1, countRead = 1, rowsRead = 1;
        const bool hasCols = t.getInt("cols", colsRead);
        if (hasCols) countRead = colsRead;
        const bool hasFrames = t.getInt("frames", countRead);
        const bool hasRows = t.getInt("rows", rowsRead);
        int64_t columns = colsRead, count = countRead;
        const int64_t rows = rowsRead;
        // 10 frames over 3 rows gives 4 columns, the rounded-up quotient.
        if (hasFrames && hasRows && rows > 0) columns = (count + rows - 1) / rows;
        if (!hasFrames && hasRows) count = columns * rows;
        // cells is at least one full row; usedRows is the rounded-up row count, or 1 when columns
        // is not positive.
        const int64_t cells = std::max(count, columns);
        const int64_t usedRows = columns > 0 ? (cells + columns - 1) / columns : 1;
        accepted = columns <= kMaxGridSide && usedRows <= kMaxGridSide && rows <= kMaxGridSide && cells <= kMaxGridFrames;
        // A refused grid becomes one column with one frame.
        cols = accepted ? static_cast<int>(columns) : 1;
        createFrames(accepted ? static_cast<int>(cells) : 1);
    }
    int w = 0, h = 0;
    // Both "w" and "h" must be present, and a zero on an axis leaves that axis alone; the scaling
    // afterwards covers these values too.
    if (t.getInt("w", w) && t.getInt("h", h))
        for (const auto& f : frames) {
            if (w != 0) f->untrimmedSize.x = w;
            if (h != 0) f->untrimmedSize.y = h;
        }
    for (const auto& f : frames) scaleSizes(*f, scale);
    return accepted;
}

void Image::assignTexture(std::shared_ptr<ImageData> data) {
    const int n = frames.size();
    // With no frames the texture is not assigned at all.
    if (n == 0) return;
    const bool grid = cols > 0 && data;
    int cellWidth = 0, cellHeight = 0;
    if (grid) {
        cellWidth = data->getWidth() / cols;
        // Rows are rounded up: 6 frames with cols 4 on a 256x128 texture gives 2 rows of 64x64
        // cells; remainder pixels are dropped.
        cellHeight = data->getHeight() / ((n + cols - 1) / cols);
    }
    for (int i = 0; i < n; ++i) {
        ImageFrame& f = *frames[i];
        f.setTexture(data);
        if (grid) {
            // Frame i takes column i % cols and row i / cols; the zero sizes let setGeometry
            // derive everything from the cell.
            f.setGeometry(Rectangle_t<int>(cellWidth * (i % cols), cellHeight * (i / cols), cellWidth, cellHeight),
                          {}, {}, {});
            // Sizes the setup gave were scaled there; cells are new.
            scaleSizes(f, scale);
        }
    }
}

std::shared_ptr<ImageFrame> Image::getFrame(int index) const {
    // An out-of-range index gives null instead of failing.
    if (index < 0 || index >= frames.size()) return nullptr;
    return frames[index];
}

}  // namespace Kesh
