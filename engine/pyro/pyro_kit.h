#pragma once
// Our particle kit: the ".pyro" file reader, the emitter simulation and the
// interfaces through which the engine feeds it files and draws its quads.
//
// The kit knows nothing of the engine: it reads through an IPyroFileIO that
// the engine implements over its archive streams, and draws through a
// PyroGraphics::IDevice that the engine implements over its renderer. All
// time comes from the arguments the engine passes, and the random numbers
// of an emitter come from a generator seeded the same way for every
// instance, so a replay of the same calls gives the same particles.
//
// Failures are reported by exceptions: CPyroException for a bad file or an
// unknown emitter name, CPyroGraphicsException (carrying the result) when a
// device operation answers a negative value.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace PyroParticles {

class CPyroException : public std::exception {
public:
    CPyroException() = default;
    explicit CPyroException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.empty() ? "particle kit error" : message_.c_str(); }

private:
    std::string message_;
};

namespace PyroGraphics {

class CPyroGraphicsException : public CPyroException {
public:
    explicit CPyroGraphicsException(int result)
        : CPyroException("particle device operation failed with " + std::to_string(result)), result_(result) {}
    int result() const { return result_; }

private:
    int result_;
};

// Base of everything a device makes for the kit.
class IDeviceObject {
public:
    virtual ~IDeviceObject() = default;
    // Kept for devices that lose their objects; ours answer 0.
    virtual int restore() { return 0; }
    virtual int invalidate() { return 0; }
};

class ITexture : public IDeviceObject {};

class IVertexBuffer2 : public IDeviceObject {
public:
    // Copies size bytes to the byte offset; 0 on success.
    virtual int write(const void* data, uint32_t offset, uint32_t size, uint32_t flags) = 0;
};

class IIndexBuffer : public IDeviceObject {
public:
    virtual int lock() = 0;
    virtual int unlock() = 0;
    virtual void* data() = 0;
};

// Pixels of a decoded image handed to the device: 32-bit, red in the lowest
// byte. The bitmap does not own its pixels.
struct CBitmap {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint32_t flags = 0;
};

// The particle vertex the kit writes (28 bytes, little-endian).
struct ParticleVertex {
    float x, y, z;
    float unused;
    uint32_t colour;  // 0xAABBGGRR: red in the lowest byte
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 28, "particle vertices are 28 bytes");

// Flags of the buffers the kit asks for; the device may ignore them.
constexpr uint32_t kParticleBufferFlags = 65549;
constexpr uint32_t kMeshBufferFlags = 65545;
constexpr uint32_t kMeshVertexSize = 24;

// The drawing device, implemented by the program. Results are integers; a
// negative result makes the kit throw CPyroGraphicsException.
class IDevice {
public:
    virtual ~IDevice() = default;
    // State 0 is "use alpha" (value non-zero: on).
    virtual int setRenderFlag(int state, int value) = 0;
    // Source and destination blend factors: 1 one, 4 source alpha, 5 inverse
    // source alpha, 2 destination colour, 0 zero.
    virtual int setBlendPair(int source, int destination) = 0;
    virtual int makeVertexBuffer(std::unique_ptr<IVertexBuffer2>& out, uint32_t count, uint32_t stride,
                                 uint32_t flags, uint32_t extra) = 0;
    virtual int makeIndexBuffer(std::unique_ptr<IIndexBuffer>& out, uint32_t count, uint32_t flags,
                                uint32_t extra) = 0;
    // Makes a texture of that name from the bitmap's pixels (the device may
    // find it in its cache and not look at them); 1 made, 0 not made.
    virtual int makeTexture(const std::string& name, std::unique_ptr<ITexture>& out, const CBitmap* bitmap,
                            uint32_t extra) = 0;
    // Whether makeTexture for that name needs pixels.
    virtual bool needsTexturePixels(const std::string& name) = 0;
    virtual int makeBitmap(const std::string& name, std::unique_ptr<CBitmap>& out, uint32_t* pixels, int width,
                           int height, uint32_t flags) = 0;
    virtual int setShapeTransform(const float* matrix) = 0;
    virtual int bindTexture(int stage, ITexture* texture) = 0;
    // Draws quadCount quads of four consecutive vertices from firstQuad on.
    virtual int drawQuads(IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount, uint32_t extra) = 0;
    // 1: vertex colours are packed with red in the lowest byte.
    virtual int vertexColourOrder() = 0;
};

}  // namespace PyroGraphics

// The stream the kit reads a file from, implemented by the program.
class IPyroFileIO {
public:
    virtual ~IPyroFileIO() = default;
    // Copies up to size bytes; answers the count copied.
    virtual uint32_t read(void* buffer, uint32_t size) = 0;
    // origin 0 start, 1 current, 2 end; answers the new position.
    virtual uint32_t seek(int64_t offset, int origin) = 0;
    virtual uint32_t tell() = 0;
};

// An emitter: a template of a file, or an instance made from one.
class IPyroParticleEmitter {
public:
    virtual ~IPyroParticleEmitter() = default;
    // Drops every particle and starts the emitter from its beginning.
    virtual void clearParticles() = 0;
    // Draws every layer through the device of the library.
    virtual void drawParticles() = 0;
    // Moves the emitter to (x, y) over the next step seconds and, when
    // emitting is true, emits what that step asks for along the way.
    virtual void placeAndEmit(float time, float step, float x, float y, float z, bool emitting) = 0;
    // Ages and moves every particle by step seconds, then the emitter's clock.
    virtual void advanceParticles(float time, float step) = 0;
    // Moves the emitter's clock on by step seconds in one go, emitting
    // nothing: the particles age and move by the whole step at once, and
    // the runs that start within it are passed over.
    virtual void skipTime(float step) = 0;
    virtual const std::string& templateName() const = 0;
    virtual bool hasLiveParticles() const = 0;
    virtual int liveParticleCount() const = 0;
};

class IPyroFile {
public:
    virtual ~IPyroFile() = default;
    // Makes the device textures of every shape frame, named prefix +
    // ", shape=%x" + ", frame=%x", and a device bitmap of every bitmap.
    // Throws CPyroException when an image is not a PNG that decodes.
    virtual void uploadTextures(const std::string& prefix) = 0;
    virtual void releaseTextures() = 0;
    // A new instance of the first template of that name; throws
    // CPyroException when none bears it.
    virtual std::unique_ptr<IPyroParticleEmitter> instantiateEmitter(const std::string& name) = 0;
    virtual int emitterCount() const = 0;
    // The first template of exactly that name, or null.
    virtual IPyroParticleEmitter* lookupEmitter(const std::string& name) = 0;
    // The template at index, or null outside 0..count-1.
    virtual IPyroParticleEmitter* emitterAt(int index) = 0;
};

class IPyroParticleLibrary {
public:
    virtual ~IPyroParticleLibrary() = default;
    // Reads a whole file; throws CPyroException for a bad file, also when
    // the read does not end exactly at the end of the stream.
    virtual std::unique_ptr<IPyroFile> loadFromStream(IPyroFileIO& stream) = 0;
    // Makes the shared vertex buffer of capacity x 4 particle vertices.
    virtual void attachDevice(PyroGraphics::IDevice* device) = 0;
    // Releases it; emitters then draw nothing.
    virtual void detachDevice() = 0;
    virtual int capacity() const = 0;
};

// The kit's library: at most `capacity` live particles per layer, drawn in
// one call. Throws CPyroException for a capacity below 1.
std::unique_ptr<IPyroParticleLibrary> createParticleLibrary(int capacity);

}  // namespace PyroParticles
