// libFuzzer target: the ".pyro" reader, then what a loaded file goes
// through in the engine (textures, an instance of each emitter, a few
// steps and a draw). Any input must end in a file or a CPyroException.

#include <cstring>
#include <memory>
#include <vector>

#include "pyro/pyro_kit.h"

namespace {

using namespace PyroParticles;
using namespace PyroParticles::PyroGraphics;

// Reads and seeks within the fuzz input. Each position is clamped to [0, size], so neither call
// can move outside the bytes.
class Stream : public IPyroFileIO {
public:
    Stream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint32_t read(void* buffer, uint32_t n) override {
        // At the end, count is 0, nothing is copied and 0 is returned.
        const size_t count = std::min<size_t>(n, size_ - position_);
        if (count) std::memcpy(buffer, data_ + position_, count);
        position_ += count;
        return uint32_t(count);
    }
    uint32_t seek(int64_t offset, int origin) override {
        // Origin 2 subtracts the offset from the size: with size 10, seek(3, 2) gives 7, and
        // seek(-5, 2) gives 15, clamped to 10.
        int64_t p = origin == 0 ? offset : origin == 1 ? int64_t(position_) + offset : int64_t(size_) - offset;
        position_ = size_t(std::max<int64_t>(0, std::min<int64_t>(p, int64_t(size_))));
        return uint32_t(position_);
    }
    uint32_t tell() override { return uint32_t(position_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Accepts everything and reads the quads it is given, as the engine's does.
class Device : public IDevice {
    // Holds the vertex bytes so drawQuads can read back what the library wrote.
    struct Buffer : IVertexBuffer2 {
        std::vector<uint8_t> bytes;
        int write(const void* data, uint32_t offset, uint32_t size, uint32_t) override {
            // The sum is taken in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in
            // 32 bits and pass the check.
            if (uint64_t(offset) + size > bytes.size()) return -1;
            std::memcpy(bytes.data() + offset, data, size);
            return 0;
        }
    };

public:
    int setRenderFlag(int, int) override { return 1; }
    int setBlendPair(int, int) override { return 1; }
    int makeVertexBuffer(std::unique_ptr<IVertexBuffer2>& out, uint32_t count, uint32_t stride, uint32_t,
                         uint32_t) override {
        // A zero count reports failure and leaves `out` unset.
        if (!count) return 0;
        auto b = std::make_unique<Buffer>();
        b->bytes.resize(size_t(count) * stride);
        out = std::move(b);
        return 1;
    }
    // Index buffers are always refused.
    int makeIndexBuffer(std::unique_ptr<IIndexBuffer>&, uint32_t, uint32_t, uint32_t) override { return 0; }
    int makeTexture(const std::string&, std::unique_ptr<ITexture>& out, const CBitmap* bitmap, uint32_t) override {
        if (!bitmap) return 0;
        // Reads all width*height pixels, so the library's pixel array must hold that many.
        uint32_t sum = 0;
        if (bitmap->pixels)
            for (int i = 0; i < bitmap->width * bitmap->height; ++i) sum += bitmap->pixels[i];
        (void)sum;
        out = std::make_unique<ITexture>();
        return 1;
    }
    bool needsTexturePixels(const std::string&) override { return true; }
    int makeBitmap(const std::string&, std::unique_ptr<CBitmap>& out, uint32_t* pixels, int w, int h,
                   uint32_t flags) override {
        // Stores the given pixel pointer as is, along with the size and flags.
        out = std::make_unique<CBitmap>(CBitmap{pixels, w, h, flags});
        return 1;
    }
    int setShapeTransform(const float*) override { return 1; }
    int bindTexture(int, ITexture*) override { return 1; }
    // The cast holds because makeVertexBuffer is the only source of buffers here.
    int drawQuads(IVertexBuffer2* buffer, uint32_t first, uint32_t count, uint32_t) override {
        auto* b = static_cast<Buffer*>(buffer);
        float sum = 0;
        // Reads the first float of each 28-byte vertex, four vertices per quad, and stops at the
        // buffer's end. For first=1 and count=2, that covers bytes 112 up to 336.
        for (size_t i = size_t(first) * 4 * 28; i + 4 <= size_t(first + count) * 4 * 28 && i + 4 <= b->bytes.size(); i += 28) {
            float x;
            std::memcpy(&x, b->bytes.data() + i, 4);
            sum += x;
        }
        (void)sum;
        return 1;
    }
    int vertexColourOrder() override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both objects persist across runs. device is defined first, so it is destroyed after the
    // library that points to it.
    static Device device;
    static std::unique_ptr<IPyroParticleLibrary> library = [] {
        auto l = createParticleLibrary(64);
        l->attachDevice(&device);
        return l;
    }();
    Stream stream(data, size);
    std::unique_ptr<IPyroFile> file;
    try {
        // A load that throws ends the run; a texture upload that throws is ignored and the run
        // goes on.
        file = library->loadFromStream(stream);
    } catch (const CPyroException&) {
        return 0;
    }
    try {
        file->uploadTextures("fuzz");
    } catch (const CPyroException&) {
    }
    // At most four emitters, each moved eight steps of 0.05 and then drawn once.
    for (int i = 0; i < file->emitterCount() && i < 4; ++i) {
        auto emitter = file->instantiateEmitter(file->emitterAt(i)->templateName());
        for (int step = 0; step < 8; ++step) {
            emitter->placeAndEmit(0, 0.05f, float(step), 0, 0, true);
            emitter->advanceParticles(0, 0.05f);
        }
        emitter->drawParticles();
    }
    return 0;
}
