#pragma once
// What the render devices share: surfaces, textures and vertex and index
// buffers whose pixels and bytes live in memory. A lock hands out that
// memory; a device adds what it needs around a lock (faults it was told to
// inject, uploads to the graphics card) in the hooks below.

#include <cstdint>
#include <memory>

#include "platform/render_device.h"
#include "platform/zeroed_memory.h"

namespace Kesh::Platform {

// A surface in memory: rows of pitch bytes, top row first.
class MemorySurface : public RenderSurface {
public:
    MemorySurface(int w, int h, PixelFormat f, Pool p, uint32_t u);
    // A surface whose pixels are the block given, rows without gaps (the
    // caller has checked that it holds exactly the surface's rows): pixels
    // made elsewhere become the surface's own without a copy. It is not
    // fresh.
    MemorySurface(int w, int h, PixelFormat f, Pool p, uint32_t u, ZeroedMemory pixels);
    // The bytes a surface of that size and format takes, rows without gaps.
    static size_t bytesFor(int w, int h, PixelFormat f);

    int width() const override { return w_; }
    int height() const override { return h_; }
    PixelFormat format() const override { return format_; }
    Pool pool() const override { return pool_; }
    uint32_t usage() const override { return usage_; }

    // Locks the whole surface or a rectangle inside it, once at a time.
    RenderResult lockRect(LockedRect* locked, const RECT* rect, uint32_t flags) final;
    RenderResult unlockRect() final;

    // Writable memory: whoever asks for it may write, so the surface is no
    // longer fresh. Readers take the const forms.
    uint8_t* bytes() {
        touch();
        return data_.data();
    }
    uint8_t* row(int y) {
        touch();
        return data_.data() + size_t(y) * pitch_;
    }
    const uint8_t* bytes() const { return data_.data(); }
    const uint8_t* row(int y) const { return data_.data() + size_t(y) * pitch_; }
    int pitch() const { return pitch_; }
    bool isLocked() const { return locked_; }
    // Whether every byte is still the zero it was made with: nothing has
    // locked the surface (but for reading) or asked for its memory to write
    // since. A device can skip filling a fresh surface with what zero bytes
    // already read as.
    bool isFresh() const { return fresh_; }
    // A number that stands for the surface's pixels as they are: no other
    // surface has had it, and it changes whenever the pixels may have
    // changed (a lock but for reading, or writable memory handed out), so
    // that what was worked out from them can be kept while it is the same.
    uint64_t stamp() const;

protected:
    // Called when a lock of an unlocked surface begins, before its
    // rectangle is checked; a result other than Ok refuses the lock with it.
    virtual RenderResult beginLock() { return RenderResult::Ok; }
    // Called after an unlock, with the rectangle and flags of the lock.
    virtual void endLock(const RECT& rect, uint32_t flags) {
        (void)rect;
        (void)flags;
    }

private:
    void touch() {
        fresh_ = false;
        stamp_ = 0;
    }

    int w_, h_;
    PixelFormat format_;
    Pool pool_;
    uint32_t usage_;
    int pitch_;
    // Zero-filled, and touched only where it is written or read.
    ZeroedMemory data_;
    bool fresh_ = true;
    // 0 until asked for after a change.
    mutable uint64_t stamp_ = 0;
    bool locked_ = false;
    RECT lockedRect_{0, 0, 0, 0};
    uint32_t lockFlags_ = 0;
};

// Copies a w x h block of pixels between two surfaces of the same format
// (the caller has checked both rectangles).
void copyRows(const MemorySurface& src, int sx, int sy, MemorySurface& dst, int dx, int dy, int w, int h);

// A texture of one level: its surface in memory.
template <class Surface>
class MemoryTexture : public RenderTexture {
public:
    explicit MemoryTexture(std::shared_ptr<Surface> surface) : surface_(std::move(surface)) {}

    int width() const override { return surface_->width(); }
    int height() const override { return surface_->height(); }
    PixelFormat format() const override { return surface_->format(); }
    Pool pool() const override { return surface_->pool(); }
    uint32_t usage() const override { return surface_->usage(); }
    int levelCount() const override { return 1; }
    RenderResult getSurfaceLevel(int level, std::shared_ptr<RenderSurface>* surface) override {
        if (level != 0 || !surface) return RenderResult::InvalidCall;
        *surface = surface_;
        return RenderResult::Ok;
    }
    RenderResult lockRect(int level, LockedRect* locked, const RECT* rect, uint32_t flags) override {
        if (level != 0) return RenderResult::InvalidCall;
        return surface_->lockRect(locked, rect, flags);
    }
    RenderResult unlockRect(int level) override {
        if (level != 0) return RenderResult::InvalidCall;
        return surface_->unlockRect();
    }
    RenderResult addDirtyRect(const RECT*) override { return RenderResult::Ok; }
    const std::shared_ptr<Surface>& surface() const { return surface_; }

protected:
    std::shared_ptr<Surface> surface_;
};

// A vertex or index buffer in memory (Interface is RenderVertexBuffer or
// RenderIndexBuffer). Locking 0 bytes locks from the offset to the end.
template <class Interface>
class MemoryBuffer : public Interface {
public:
    // Zero-filled, so that only the pages a caller writes (or a draw reads)
    // are ever touched.
    explicit MemoryBuffer(int bytes) : data_(size_t(bytes > 0 ? bytes : 0)) {}

    int sizeInBytes() const override { return size(); }
    RenderResult lock(int offset, int sizeToLock, void** data, uint32_t) override {
        if (sizeToLock == 0) sizeToLock = size() - offset;
        if (!data || locked_ || offset < 0 || sizeToLock < 0 || offset + sizeToLock > size())
            return RenderResult::InvalidCall;
        if (const RenderResult r = beginLock(); r != RenderResult::Ok) return r;
        locked_ = true;
        *data = data_.data() + offset;
        return RenderResult::Ok;
    }
    RenderResult unlock() override {
        if (!locked_) return RenderResult::InvalidCall;
        locked_ = false;
        return RenderResult::Ok;
    }

    int size() const { return int(data_.size()); }
    const uint8_t* bytes() const { return data_.data(); }

protected:
    // Called once a lock's arguments are found good; a result other than
    // Ok refuses the lock with it.
    virtual RenderResult beginLock() { return RenderResult::Ok; }

private:
    ZeroedMemory data_;
    bool locked_ = false;
};

}  // namespace Kesh::Platform
