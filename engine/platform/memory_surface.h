#pragma once
// What the render devices share: surfaces, textures and vertex and index
// buffers whose pixels and bytes live in memory. A lock hands out that
// memory; a device adds what it needs around a lock (faults it was told to
// inject, uploads to the graphics card) in the hooks below.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render_device.h"

namespace Kesh::Platform {

// A surface in memory: rows of pitch bytes, top row first.
class MemorySurface : public RenderSurface {
public:
    MemorySurface(int w, int h, PixelFormat f, Pool p, uint32_t u);

    int width() const override { return w_; }
    int height() const override { return h_; }
    PixelFormat format() const override { return format_; }
    Pool pool() const override { return pool_; }
    uint32_t usage() const override { return usage_; }

    // Locks the whole surface or a rectangle inside it, once at a time.
    RenderResult lockRect(LockedRect* locked, const RECT* rect, uint32_t flags) final;
    RenderResult unlockRect() final;

    uint8_t* bytes() { return data_.get(); }
    uint8_t* row(int y) { return data_.get() + size_t(y) * pitch_; }
    const uint8_t* row(int y) const { return data_.get() + size_t(y) * pitch_; }
    int pitch() const { return pitch_; }
    bool isLocked() const { return locked_; }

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
    int w_, h_;
    PixelFormat format_;
    Pool pool_;
    uint32_t usage_;
    int pitch_;
    // Zero-filled by calloc: memory fresh from the system (every large
    // surface) is zero already and is not filled again, so a back buffer
    // costs nothing until its first clear touches it.
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t[], Free> data_;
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
    explicit MemoryBuffer(int bytes) : data_(size_t(bytes > 0 ? bytes : 0), 0) {}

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
    std::vector<uint8_t> data_;
    bool locked_ = false;
};

}  // namespace Kesh::Platform
