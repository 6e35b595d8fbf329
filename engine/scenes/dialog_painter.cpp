/*
 * Implements the nine-slice painter. setup reads colours, flags and optional bounds. paint locks
 * the target texture and calls drawPieces, which covers the frame with the clear colour at alpha
 * 0, draws the centre and then the border. drawBorder and the centre both go through tilePiece,
 * which steps a piece across a rectangle and clips against the frame. fitWidth and fitHeight round
 * a requested size up to corners plus whole edge tiles, and createImage uses them to choose the
 * texture size while the frame reports the unfitted size.
 */
#include "scenes/dialog_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graphics/device_objects.h"
#include "graphics/image.h"
#include "script/lua_binding.h"

namespace Kesh {

void PainterBounds::fromLua(const LuaVar& table) {
    // The named key wins. Only when getInt fails on it is the array index tried. When both fail,
    // the field keeps the value it had (0 in a fresh PainterBounds).
    auto read = [&table](const char* key, int index, int& out) {
        if (!table.getInt(key, out)) table.getInt(index, out);
    };
    read("offsetLeft", 1, offsetLeft);
    read("offsetRight", 2, offsetRight);
    read("offsetTop", 3, offsetTop);
    read("offsetBottom", 4, offsetBottom);
}

DialogPainter::DialogPainter() { setLuaClass("DialogPainter"); }

DialogPainter::~DialogPainter() = default;

void DialogPainter::setup(const LuaVar& table) {
    AbstractPainter::setup(table);
    // Numbers, tables and strings are read as colours; nil, booleans and the like leave the stored
    // colour untouched.
    auto isColor = [](const LuaVar& v) { return v.isNumber() || v.isTable() || v.isString(); };
    // Only red, green and blue are taken: the stored alpha stays.
    auto readRGB = [](const LuaVar& v, Color& out) {
        const Color read(v);
        out.r = read.r, out.g = read.g, out.b = read.b;
    };
    LuaVar value = table.get("clearColor");
    if (isColor(value)) readRGB(value, clearColor_);
    value = table.get("centerColor");
    if (isColor(value)) readRGB(value, centerColor_);
    value = table.get("centerAlpha");
    // A table gives alpha 0. A number, or a string, goes through toNumber.
    if (isColor(value)) centerColor_.a = value.isTable() ? 0.0f : float(value.toNumber());
    bool flag = false;
    // A flag changes only when getBool succeeds, so an absent key keeps the earlier value.
    if (table.getBool("centerImages", flag)) centerImages_ = flag;
    if (table.getBool("useCopyToDrawBorder", flag)) useCopyToDrawBorder_ = flag;
    value = table.get("bounds");
    const LuaVar* source = nullptr;
    // A "bounds" table takes precedence. Otherwise any one of the four offset keys being a number
    // makes the setup table itself the source, and fromLua then falls back to that table's indices
    // 1 to 4 for the keys it lacks.
    if (value.isTable()) {
        source = &value;
    } else {
        for (const char* key : {"offsetLeft", "offsetRight", "offsetTop", "offsetBottom"})
            if (table.get(key).isNumber()) source = &table;
    }
    if (source) {
        // A fresh object is made each time, so fields that fromLua cannot read start at 0 rather
        // than at the previous bounds.
        bounds_ = std::make_unique<PainterBounds>();
        bounds_->fromLua(*source);
    }
}

bool DialogPainter::paint(ImageFrame& frame) {
    const std::shared_ptr<ImageData> texture = frame.texture;
    // A failed lock answers false before dirty_ is touched, so the next update tries again.
    if (!texture || !texture->lock(Lockable::kWrite | ImageData::kDiscard)) return false;
    // Blended pieces would mix with the old pixels, so the texture is cleared first. Copied pieces
    // overwrite their pixels, so clearing is skipped unless clearImageOnLock_ asks for it.
    if (clearImageOnLock_ || !useCopyToDrawBorder_) texture->clearPixels();
    drawPieces(frame);
    if (!texture->unlock()) return false;
    // dirty_ is cleared only once unlock has succeeded.
    dirty_ = false;
    return true;
}

void DialogPainter::tilePiece(ImageFrame& frame, int index, int64_t x, int64_t y, int64_t w, int64_t h,
                              bool centred) {
    const std::shared_ptr<ImageFrame> piece = getImage(index);
    if (!piece) return;
    const int pw = pieceWidth(piece.get()), ph = pieceHeight(piece.get());
    // A zero step would never advance the loops below.
    if (pw <= 0 || ph <= 0) return;
    const std::shared_ptr<ImageData> texture = piece->texture;
    if (!texture || !texture->lock(Lockable::kRead)) return;
    // Tiles step by the piece size but copy at most the pixels the piece's rect holds.
    const int cw = std::min(piece->rect.width, pw), ch = std::min(piece->rect.height, ph);
    int64_t offX = 0, offY = 0;
    if (centred) {
        // This is the overhang of whole tiles past the rectangle. For example, w = 100 and pw = 30
        // give ceil(100 / 30) * 30 - 100 = 20, so the pattern starts 10 pixels before x.
        offX = std::llround(std::ceil(double(w) / pw) * pw - double(w));
        offY = std::llround(std::ceil(double(h) / ph) * ph - double(h));
    }
    // The first tile and what is left of the rectangle from it on; tiles
    // before the frame's edge would be left out, so the walk starts at the
    // first one that is not and ends at the frame's far edge.
    auto start = [](int64_t first, int64_t remaining, int step, int64_t& pos, int64_t& rem) {
        pos = first;
        rem = remaining;
        if (pos < 0) {
            // This rounds up the number of tiles lying before 0. For example, pos = -25 with step
            // 10 skips (25 + 9) / 10 = 3 tiles, leaving pos = 5 and rem 30 smaller.
            const int64_t skipped = (-pos + step - 1) / step;
            pos += skipped * step;
            rem -= skipped * step;
        }
    };
    const int64_t frameW = frame.rect.width, frameH = frame.rect.height;
    // The loops stop at the rectangle's far edge or the frame's, whichever comes first.
    const int64_t endX = std::min(x + w, frameW), endY = std::min(y + h, frameH);
    int64_t row = 0, remH = 0;
    for (start(y - offY / 2, h + offY / 2, ph, row, remH); row < endY; row += ph, remH -= ph) {
        // The last row is cut to what remains of the rectangle, and never exceeds the piece's own
        // pixels.
        const int64_t tileH = std::min<int64_t>(remH, ch);
        int64_t col = 0, remW = 0;
        for (start(x - offX / 2, x + w - (x - offX / 2), pw, col, remW); col < endX; col += pw, remW -= pw) {
            const int64_t tileW = std::min<int64_t>(remW, cw);
            if (col + tileW > frameW || row + tileH > frameH) continue;
            // copyRect replaces the target pixels. blendOnto mixes the tile at full opacity over
            // them.
            if (useCopyToDrawBorder_)
                piece->copyRect(0, 0, int(tileW), int(tileH), frame, int(col), int(row));
            else
                piece->blendOnto(int(tileW), int(tileH), frame, int(col), int(row), 1.0f);
        }
    }
    // This releases the read lock taken on the piece above.
    texture->unlock();
}

void DialogPainter::drawPieces(ImageFrame& frame) {
    const int W = frame.rect.width, H = frame.rect.height;
    // The mask drops the alpha byte of the ARGB value, leaving every pixel transparent but
    // carrying the clear colour's RGB.
    frame.fillRect(0, 0, W, H, clearColor_.toARGB() & 0x00FFFFFFu);
    int w[PieceCount], h[PieceCount];
    pieceSizes(w, h);
    // Bounds come from scripts: worked out in 64 bits.
    int64_t left = w[Left], top = h[Top], right = w[Right], bottom = h[Bottom];
    if (bounds_) {
        left = bounds_->offsetLeft;
        top = bounds_->offsetTop;
        right = bounds_->offsetRight;
        bottom = bounds_->offsetBottom;
    }
    // For example, W = 200 with left = right = 16 leaves a centre 168 wide. Large bounds can make
    // it 0 or negative.
    const int64_t centerW = W - right - left, centerH = H - bottom - top;
    if (getImage(Center)) {
        tilePiece(frame, Center, left, top, centerW, centerH, centerImages_);
    } else if (centerW > 0 && centerH > 0) {
        // The part inside the frame.
        const int64_t x0 = std::max<int64_t>(left, 0), y0 = std::max<int64_t>(top, 0);
        const int64_t x1 = std::min<int64_t>(left + centerW, W), y1 = std::min<int64_t>(top + centerH, H);
        // The colour fill is clipped to the frame, so negative bounds or oversized offsets never
        // write outside it.
        if (x1 > x0 && y1 > y0) frame.fillRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0), centerColor_.toARGB());
    }
    // The border comes after the centre, so border pieces cover any overlap with it.
    drawBorder(frame, w, h, centerImages_);
}

void DialogPainter::drawBorder(ImageFrame& frame, const int* w, const int* h, bool centred) {
    const int W = frame.rect.width, H = frame.rect.height;
    tilePiece(frame, Top, w[TopLeft], 0, W - w[TopRight] - w[TopLeft], h[Top], centred);
    tilePiece(frame, Bottom, w[BottomLeft], H - h[Bottom], W - w[BottomRight] - w[BottomLeft], h[Bottom], centred);
    tilePiece(frame, Left, 0, h[TopLeft], w[Left], H - h[BottomLeft] - h[TopLeft], centred);
    tilePiece(frame, Right, W - w[Right], h[TopRight], w[Right], H - h[BottomRight] - h[TopRight], centred);
    // Corners are drawn after the edges, so they cover edge tiles that reach into them.
    tilePiece(frame, TopLeft, 0, 0, w[TopLeft], h[TopLeft], centred);
    tilePiece(frame, TopRight, W - w[TopRight], 0, w[TopRight], h[TopRight], centred);
    tilePiece(frame, BottomLeft, 0, H - h[BottomLeft], w[BottomLeft], h[BottomLeft], centred);
    tilePiece(frame, BottomRight, W - w[BottomRight], H - h[BottomRight], w[BottomRight], h[BottomRight], centred);
}

namespace {

// The fitting rule on one axis: corners C (or the two sides S1 + S2 when
// there are no corners) plus whole tiles T (or the centre when there are
// no edges), never below the request.
float fitAxis(float requested, int corners, int sides, int tile, int center) {
    // With no corner pieces the two side pieces stand in. With no edge pieces the centre gives the
    // tile size.
    double c = corners != 0 ? corners : sides;
    const double t = tile != 0 ? tile : center;
    // For example, requested 100, corners 32 and tile 20 give 32 + ceil(68 / 20) * 20 = 112. With
    // corners 60 and requested 25, ceil(-35 / 20) = -1 gives 40. A request not above the tile
    // keeps the corner sum.
    if (t != 0 && requested > t) c += std::ceil((requested - c) / t) * t;
    // A request near the float limit stays within it.
    if (std::isfinite(c)) c = std::clamp(c, -double(FLT_MAX), double(FLT_MAX));
    // Taking the max keeps the result from dropping below the request when the corners and tiles
    // sum to less.
    return std::max(float(c), requested);
}

// Fitting uses the frames' untrimmed sizes; absent pieces count as 0.
int nominalWidth(const std::shared_ptr<ImageFrame>& f) { return f ? f->untrimmedSize.x : 0; }
int nominalHeight(const std::shared_ptr<ImageFrame>& f) { return f ? f->untrimmedSize.y : 0; }

}  // namespace

float DialogPainter::fitWidth(float requested) {
    int ow[PieceCount];
    for (int i = 0; i < PieceCount; ++i) ow[i] = nominalWidth(getImage(i));
    // Uses the wider corner on each side, Left plus Right as the side pair, and the wider of the
    // top and bottom edges as the tile.
    return fitAxis(requested, std::max(ow[TopLeft], ow[BottomLeft]) + std::max(ow[TopRight], ow[BottomRight]),
                   ow[Left] + ow[Right], std::max(ow[Top], ow[Bottom]), ow[Center]);
}

float DialogPainter::fitHeight(float requested) {
    int oh[PieceCount];
    for (int i = 0; i < PieceCount; ++i) oh[i] = nominalHeight(getImage(i));
    // Uses the taller corner on top and bottom, Top plus Bottom as the side pair, and the taller
    // of the left and right edges as the tile.
    return fitAxis(requested, std::max(oh[TopLeft], oh[TopRight]) + std::max(oh[BottomLeft], oh[BottomRight]),
                   oh[Top] + oh[Bottom], std::max(oh[Left], oh[Right]), oh[Center]);
}

void DialogPainter::pieceSizes(int* w, int* h) {
    for (int i = 0; i < PieceCount; ++i) {
        const std::shared_ptr<ImageFrame> piece = getImage(i);
        w[i] = pieceWidth(piece.get());
        h[i] = pieceHeight(piece.get());
    }
}

std::shared_ptr<Image> DialogPainter::createSizedImage(float width, float height, float textureWidth,
                                                       float textureHeight) {
    std::shared_ptr<Image> image = AbstractPainter::createImage(textureWidth, textureHeight);
    if (std::shared_ptr<ImageFrame> frame = image ? image->firstFrame() : nullptr) {
        const Point_t<int> size(pixels(std::ceil(width)), pixels(std::ceil(height)));
        // The frame keeps its texture rectangle. Its reported size comes from the unscaled request
        // rounded up, so 100.2 x 50 reports as 101 x 50 while the texture may be larger.
        frame->setGeometry(frame->rect, size, Point_t<int>(0, 0), size);
    }
    return image;
}

std::shared_ptr<Image> DialogPainter::createImage(float width, float height) {
    // The art scale is applied before fitting, so tiles are matched at texture resolution. The
    // qualified calls use this class's fitting even when a subclass overrides fitWidth and
    // fitHeight.
    const float scale = artScale();
    return createSizedImage(width, height, DialogPainter::fitWidth(width * scale),
                            DialogPainter::fitHeight(height * scale));
}

void DialogPainter::registerLuaClass(LuaState* state) {
    // Registers the class under AbstractPainter, so scripts reach it by the name "DialogPainter".
    registerDerivedLuaClass<AbstractPainter>(state, "DialogPainter", "AbstractPainter");
}

}  // namespace Kesh
