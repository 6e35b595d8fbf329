/*
 * Keeps a surface's pixels in one zero-filled block with a fixed pitch, and tracks whether they
 * may have changed since the surface was made or last stamped. The pixels are either a fresh
 * zero-filled block or a block taken over from the caller, which starts the surface as not fresh.
 * A lock hands out a pointer into that block, and unlockRect must follow before the next lock. Any
 * write path clears the stamp, and stamp() then draws a new number. copyRows copies one
 * pitch-addressed row at a time.
 */
#include "platform/memory_surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace Kesh::Platform {

// The pitch is width times bytes per pixel, clamped to at least 1; for example, w=3 at 4 bytes per
// pixel gives a pitch of 12.
MemorySurface::MemorySurface(int w, int h, PixelFormat f, Pool p, uint32_t u)
    : w_(w), h_(h), format_(f), pool_(p), usage_(u), pitch_(std::max(1, w * std::max(1, bytesPerPixel(f)))),
      data_(bytesFor(w, h, f)) {}

MemorySurface::MemorySurface(int w, int h, PixelFormat f, Pool p, uint32_t u, ZeroedMemory pixels)
    : w_(w), h_(h), format_(f), pool_(p), usage_(u), pitch_(std::max(1, w * std::max(1, bytesPerPixel(f)))),
      data_(std::move(pixels)), fresh_(false) {}

size_t MemorySurface::bytesFor(int w, int h, PixelFormat f) {
    // This uses the same clamping as the pitch, so a 3x2 surface at 4 bytes takes 12*2=24 bytes,
    // and even a 0x0 surface takes one byte.
    return size_t(std::max(1, w * std::max(1, bytesPerPixel(f)))) * size_t(std::max(1, h));
}

RenderResult MemorySurface::lockRect(LockedRect* locked, const RECT* rect, uint32_t flags) {
    // This check comes before beginLock, so the hook only ever sees locks of unlocked surfaces.
    if (!locked || locked_) return RenderResult::InvalidCall;
    if (const RenderResult result = beginLock(); result != RenderResult::Ok) return result;
    RECT r{0, 0, w_, h_};
    if (rect) {
        // Right and bottom are exclusive, so {0,0,w,h} is the whole surface, and an empty
        // rectangle passes.
        if (rect->left < 0 || rect->top < 0 || rect->right > w_ || rect->bottom > h_ || rect->left > rect->right ||
            rect->top > rect->bottom)
            return RenderResult::InvalidCall;
        r = *rect;
    }
    locked_ = true;
    // A lock for reading leaves the pixels as they are.
    if (!(flags & LockReadOnly)) touch();
    lockedRect_ = r;
    lockFlags_ = flags;
    locked->pitch = pitch_;
    // For top 2, left 3, pitch 12 and 4 bytes per pixel, bits starts at byte 2*12+3*4=36.
    locked->bits = data_.data() + size_t(r.top) * pitch_ + size_t(r.left) * bytesPerPixel(format_);
    return RenderResult::Ok;
}

RenderResult MemorySurface::unlockRect() {
    if (!locked_) return RenderResult::InvalidCall;
    locked_ = false;
    // What was written through the lock is new.
    if (!(lockFlags_ & LockReadOnly)) stamp_ = 0;
    endLock(lockedRect_, lockFlags_);
    return RenderResult::Ok;
}

uint64_t MemorySurface::stamp() const {
    static std::atomic<uint64_t> last{0};
    // One counter is shared by all surfaces, so numbers never repeat between them; zero means none
    // has been given yet.
    if (!stamp_) stamp_ = ++last;
    return stamp_;
}

void copyRows(const MemorySurface& src, int sx, int sy, MemorySurface& dst, int dx, int dy, int w, int h) {
    const int bpp = bytesPerPixel(src.format());
    for (int j = 0; j < h; ++j)
        std::memcpy(dst.row(dy + j) + size_t(dx) * bpp, src.row(sy + j) + size_t(sx) * bpp, size_t(w) * bpp);
}

}  // namespace Kesh::Platform
