/*
 * Gives the particle kit's tests an in-memory stream that the reader and the library load from, a
 * device that logs each render call as a line of text and keeps the buffers, texture names and
 * drawn quads it was asked for, and builders of small layers, emitters and files. Tests build
 * records with simpleLayer and simpleEmitter, turn them into bytes with fileWith, then parse them
 * with readBytes or load them through a library attached to a RecordingDevice. The device's public
 * vectors are the state the tests inspect after each call. The pointers in buffers belong to
 * whoever holds the unique_ptr that makeVertexBuffer hands out.
 */
#pragma once
// Helpers of the particle kit's tests: a stream over bytes in memory, a
// device that records what the kit asks of it, and small files.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pyro/pyro_kit.h"
#include "pyro/pyro_model.h"
#include "pyro/pyro_records.h"
#include "pyro/pyro_writer.h"

namespace PyroTest {

using namespace PyroParticles;

class MemoryStream : public IPyroFileIO {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint32_t read(void* buffer, uint32_t size) override {
        // Copies at most what remains after the position; at the end n is 0, nothing is copied and
        // the position stays put.
        const size_t n = std::min<size_t>(size, bytes_.size() - position_);
        if (n) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<uint32_t>(n);
    }
    uint32_t seek(int64_t offset, int origin) override {
        // Origin 0 counts from the start, 1 from the current position, and any other value from
        // the end backwards by subtracting the offset: on 10 bytes, seek(3, 2) lands at 7.
        int64_t p = origin == 0 ? offset : origin == 1 ? int64_t(position_) + offset : int64_t(bytes_.size()) - offset;
        // Clamps to the range 0 to size, so a seek past either end stops there instead of failing.
        if (p < 0) p = 0;
        if (p > int64_t(bytes_.size())) p = int64_t(bytes_.size());
        position_ = size_t(p);
        return uint32_t(position_);
    }
    uint32_t tell() override { return uint32_t(position_); }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

// Parses the bytes as a whole .pyro file; the reader's exceptions (CPyroException in the tests)
// reach the caller.
inline PyroFileData readBytes(const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    return readPyroFile(stream);
}

// Records the calls of the kit; vertex buffers are plain byte arrays.
class RecordingDevice : public PyroGraphics::IDevice {
public:
    // A byte array sized count × stride by makeVertexBuffer.
    struct Buffer : PyroGraphics::IVertexBuffer2 {
        std::vector<uint8_t> bytes;
        uint32_t stride = 0, flags = 0;
        int write(const void* data, uint32_t offset, uint32_t size, uint32_t) override {
            // A range past the end is refused with -1 rather than growing the array; the sum is
            // taken in 64 bits, so a huge offset cannot wrap around the check.
            if (uint64_t(offset) + size > bytes.size()) return -1;
            std::memcpy(bytes.data() + offset, data, size);
            return 0;
        }
    };
    struct Texture : PyroGraphics::ITexture {
        std::string name;
    };
    struct Draw {
        uint32_t quads;
        std::vector<PyroGraphics::ParticleVertex> vertices;
    };

    int setRenderFlag(int state, int value) override {
        log.push_back("flag " + std::to_string(state) + " " + std::to_string(value));
        return 1;
    }
    int setBlendPair(int source, int destination) override {
        log.push_back("blend " + std::to_string(source) + " " + std::to_string(destination));
        return 1;
    }
    // A count of 0 gives 0 and no buffer.
    int makeVertexBuffer(std::unique_ptr<PyroGraphics::IVertexBuffer2>& out, uint32_t count, uint32_t stride,
                         uint32_t flags, uint32_t) override {
        if (count == 0) return 0;
        auto buffer = std::make_unique<Buffer>();
        buffer->bytes.resize(size_t(count) * stride);
        buffer->stride = stride;
        buffer->flags = flags;
        // The raw pointer lets tests read the bytes later, but ownership moves to the caller
        // through out, so the pointer is valid only while the caller keeps that buffer.
        buffers.push_back(buffer.get());
        out = std::move(buffer);
        return 1;
    }
    // Always answers 0 without making an index buffer.
    int makeIndexBuffer(std::unique_ptr<PyroGraphics::IIndexBuffer>&, uint32_t, uint32_t, uint32_t) override {
        return 0;
    }
    int makeTexture(const std::string& name, std::unique_ptr<PyroGraphics::ITexture>& out,
                    const PyroGraphics::CBitmap* bitmap, uint32_t) override {
        // A null bitmap is refused with 0; otherwise the name is recorded and, when the bitmap has
        // pixels, its first pixel, which lets tests tell frames apart.
        if (!bitmap) return 0;
        textureNames.push_back(name);
        if (bitmap->pixels) firstPixels.push_back(bitmap->pixels[0]);
        auto texture = std::make_unique<Texture>();
        texture->name = name;
        out = std::move(texture);
        return 1;
    }
    bool needsTexturePixels(const std::string&) override { return true; }
    int makeBitmap(const std::string& name, std::unique_ptr<PyroGraphics::CBitmap>& out, uint32_t* pixels, int width,
                   int height, uint32_t flags) override {
        bitmapNames.push_back(name);
        // Stores the given pixel pointer in the bitmap, so the pixels stay in memory the caller
        // provides.
        out = std::make_unique<PyroGraphics::CBitmap>(PyroGraphics::CBitmap{pixels, width, height, flags});
        return 1;
    }
    int setShapeTransform(const float*) override { return 1; }
    int bindTexture(int, PyroGraphics::ITexture* texture) override {
        // A null texture, or one not made by this device, is logged as "bind none".
        auto* t = dynamic_cast<Texture*>(texture);
        log.push_back("bind " + (t ? t->name : std::string("none")));
        return 1;
    }
    // Logs the quad count, then copies quadCount × 4 vertices of 28 bytes from vertex firstQuad ×
    // 4 onward: a draw of 16 quads from quad 0 keeps bytes 0 to 1791. The buffer must be a Buffer
    // made here, since the cast is static.
    int drawQuads(PyroGraphics::IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount, uint32_t) override {
        log.push_back("draw " + std::to_string(quadCount));
        auto* b = static_cast<Buffer*>(buffer);
        Draw draw{quadCount, {}};
        draw.vertices.resize(size_t(quadCount) * 4);
        std::memcpy(draw.vertices.data(), b->bytes.data() + size_t(firstQuad) * 4 * 28, draw.vertices.size() * 28);
        draws.push_back(std::move(draw));
        return 1;
    }
    int vertexColourOrder() override { return 1; }

    // One line per flag, blend, bind and draw call, in call order; tests compare it line by line.
    std::vector<std::string> log;
    std::vector<Draw> draws;
    std::vector<Buffer*> buffers;
    std::vector<std::string> textureNames;
    std::vector<std::string> bitmapNames;
    std::vector<uint32_t> firstPixels;
};

// A layer drawn with shape 1 that emits `rate` particles per second of
// `life` seconds, speed 0.
inline LayerRecord simpleLayer(float rate, float life = 1) {
    LayerRecord layer;
    layer.hasShape = true;
    layer.shapeId = 1;
    layer.curves[Model::kRate] = PyroTools::constant(rate);
    layer.curves[Model::kLife] = PyroTools::constant(life);
    return layer;
}

inline EmitterRecord simpleEmitter(const std::string& name, float duration, std::vector<LayerRecord> layers) {
    // Sets only the name, a constant duration curve and the layers.
    EmitterRecord e;
    e.name = name;
    e.curves[Model::kDuration] = PyroTools::constant(duration);
    e.layers = std::move(layers);
    return e;
}

// A file of one shape (id 1, one 4x4 frame) and the given emitters.
inline std::vector<uint8_t> fileWith(std::vector<EmitterRecord> emitters) {
    PyroFileData file;
    // Its id 1 is the shape id that simpleLayer gives its layers.
    file.shapes.push_back(PyroTools::softDot(1, 4));
    file.emitters = std::move(emitters);
    return PyroTools::writePyroFile(file);
}

}  // namespace PyroTest
