// The kit's library, files and emitters: the simulation of pyro_model.h and
// the drawing of its particles through the device.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pyro/pyro_kit.h"
#include "pyro/pyro_model.h"
#include "pyro/pyro_records.h"

namespace PyroParticles {

namespace {

using namespace PyroGraphics;

// Turns a negative device result into a CPyroGraphicsException carrying that result; zero and
// positive results, such as makeTexture's 1 or 0, pass through.
void check(int result) {
    if (result < 0) throw CPyroGraphicsException(result);
}

// What the library shares with its files and emitters; detaching the
// device clears it, so that emitters outliving it draw nothing.
struct LibraryContext {
    // The most particles one layer may hold and the most quads drawn in one call; the shared
    // vertex buffer holds capacity × 4 vertices.
    int capacity = 0;
    IDevice* device = nullptr;
    std::unique_ptr<IVertexBuffer2> vertexBuffer;
    // Scratch vertices for one layer at a time, resized to count × 4 on each draw and reused
    // across layers and emitters.
    std::vector<ParticleVertex> staging;
};

// What a file shares with the emitters made from it.
struct FileContext {
    // Emitters keep raw pointers into data.emitters, so these records must not move while any
    // emitter lives; each emitter holds this context through a shared_ptr, which keeps the records
    // alive even after the File is gone.
    PyroFileData data;
    // textures[shape][frame], empty until uploadTextures.
    std::vector<std::vector<std::unique_ptr<ITexture>>> textures;
    // The decoded pixels behind the device bitmaps, kept here because a CBitmap does not own its
    // pixels; cleared together with bitmaps.
    std::vector<std::vector<uint32_t>> bitmapPixels;
    std::vector<std::unique_ptr<CBitmap>> bitmaps;
    std::vector<std::unique_ptr<IVertexBuffer2>> meshBuffers;
};

// Position and velocity, with gravity added to vy per second; age and life in seconds; rotation in
// radians, with spin added per second.
struct Particle {
    float x, y;
    float vx, vy;
    float gravity;
    float age, life;
    float size;
    float rotation, spin;
};

// A small, fast generator (xorshift32); every instance starts from the
// same seed.
class Random {
public:
    // Three xorshift steps, then the top 24 bits scaled by 2^-24, so the result lies in 0 ≤ value
    // < 1 (at most 16777215 / 16777216). The nonzero seed keeps the state from ever becoming zero.
    float unit() {  // 0..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
    }
    float signedUnit() { return unit() * 2 - 1; }

private:
    uint32_t state_ = 0x2545F491u;
};

class Emitter : public IPyroParticleEmitter {
public:
    // The run length is the emitter's duration curve at time 0, raised to kMinDuration when it is
    // shorter; there is one LayerState for each layer record.
    Emitter(std::shared_ptr<FileContext> file, std::shared_ptr<LibraryContext> library, const EmitterRecord* record)
        : file_(std::move(file)), library_(std::move(library)), record_(record), layers_(record->layers.size()) {
        const float duration = record_->curves[Model::kDuration].evaluate(0, Model::kDefaultDuration);
        duration_ = duration >= Model::kMinDuration ? duration : Model::kMinDuration;
        loop_ = record_->flags[Model::kLoop];
    }

    void clearParticles() override {
        for (LayerState& layer : layers_) {
            layer.particles.clear();
            layer.accumulator = 0;
        }
        age_ = 0;
        // With nextRun_ back at 0, the next emitting call bursts the first run again.
        nextRun_ = 0;
    }

    // The time and z arguments are unused; a negative or NaN step counts as 0. This call never
    // moves age_; advanceParticles does that.
    void placeAndEmit(float, float step, float x, float y, float, bool emitting) override {
        if (!(step >= 0)) step = 0;
        if (!emitting) return;

        const float end = age_ + step;
        // Bursts of the runs that start within this step.
        std::vector<int> counts(layers_.size(), 0);
        // Each pass handles run nextRun_, which starts at nextRun_ × duration_, and at most 1000
        // runs are taken per call. For example, with duration 2, age 3.5 and step 1, run 2 starts
        // at 4 ≤ 4.5 and bursts; run 3 starts at 6 > 4.5, so the loop stops.
        for (int guard = 0; guard < 1000; ++guard) {
            // A non-looping emitter has only run 0.
            if (!loop_ && nextRun_ > 0) break;
            const float start = static_cast<float>(nextRun_) * duration_;
            // A run that starts exactly at the end of a nonzero step is left for the next step;
            // with step 0 it bursts now, so a first call with step 0 at age 0 bursts run 0.
            if (start > end || (start == end && step > 0)) break;
            for (size_t i = 0; i < layers_.size(); ++i) {
                const float burst = record_->layers[i].curves[Model::kBurst].evaluate(0, 0);
                if (burst > 0) counts[i] += static_cast<int>(std::lround(std::fmin(burst, 1e6f)));
            }
            ++nextRun_;
        }
        // The emission of the part of the step that lies inside a run.
        float active = step;
        // A non-looping emitter emits only for the part of the step before its duration: with
        // duration 2, age 1.5 and step 1, active is 0.5.
        if (!loop_) active = std::fmax(0.0f, std::fmin(step, duration_ - age_));
        // The curves are read once, at the run time where the step begins.
        const float t = runTime();
        const float rateFactor = record_->curves[Model::kRateFactor].evaluate(t, 1);
        for (size_t i = 0; i < layers_.size(); ++i) {
            LayerState& state = layers_[i];
            const float rate = record_->layers[i].curves[Model::kRate].evaluate(t, 0) * rateFactor;
            if (rate > 0 && active > 0) {
                // The fraction carries over between steps: at rate 30 and active 0.05 the
                // accumulator reaches 1.5, so 1 particle is emitted and 0.5 is kept.
                state.accumulator += rate * active;
                const float whole = std::floor(state.accumulator);
                state.accumulator -= whole;
                counts[i] += static_cast<int>(std::fmin(whole, 1e6f));
            }
            emit(i, counts[i], x, y, t);
        }
    }

    // The time argument is unused. A particle whose age reaches its life is dropped before it
    // moves. Velocity is updated before position: with gravity 100 and step 0.1, vy grows by 10
    // and y then moves by the new vy × 0.1.
    void advanceParticles(float, float step) override {
        if (!(step >= 0)) step = 0;
        for (LayerState& layer : layers_) {
            // Each particle is read once, moved in registers and written
            // once, in place, keeping the survivors in their order.
            Particle* data = layer.particles.data();
            const size_t count = layer.particles.size();
            size_t kept = 0;
            for (size_t i = 0; i < count; ++i) {
                Particle p = data[i];
                p.age += step;
                if (p.age >= p.life) continue;
                p.vy += p.gravity * step;
                p.x += p.vx * step;
                p.y += p.vy * step;
                p.rotation += p.spin * step;
                data[kept++] = p;
            }
            layer.particles.resize(kept);
        }
        age_ += step;
    }

    // Does nothing for a step that is zero, negative or NaN.
    void skipTime(float step) override {
        if (!(step > 0)) return;
        advanceParticles(0, step);
        if (loop_) {
            // Only the place within the run matters; keeping the clock
            // inside one run keeps its precision. A run that starts right
            // at the end of the skip bursts in the next step, as it would
            // after any step.
            age_ = std::fmod(age_, duration_);
            // With duration 2, age 0.5 and a skip of 3.6, age becomes 4.1 and then 0.1, and
            // nextRun_ 1 leaves the next burst at 2. If the age lands exactly on 0, run 0 bursts
            // at the next emitting call.
            nextRun_ = age_ > 0 ? 1 : 0;
        } else {
            // A non-looping emitter's single run counts as started, so it never bursts again; its
            // age is not wrapped, and runTime holds at the duration.
            nextRun_ = 1;
        }
    }

    // Draws nothing without a device and its buffer. Each non-empty layer gets one frame choice,
    // one buffer write and one drawQuads call.
    void drawParticles() override {
        LibraryContext& library = *library_;
        IDevice* device = library.device;
        if (!device || !library.vertexBuffer) return;
        const bool redLow = device->vertexColourOrder() == 1;
        const float t = runTime();
        for (size_t i = 0; i < layers_.size(); ++i) {
            const std::vector<Particle>& particles = layers_[i].particles;
            if (particles.empty()) continue;
            const LayerRecord& layer = record_->layers[i];
            // Without a shape, or with a shape that has no frames, the quads are kDefaultShapeSize
            // squares and a null texture is bound.
            float frameWidth = Model::kDefaultShapeSize, frameHeight = Model::kDefaultShapeSize;
            ITexture* texture = nullptr;
            if (layer.shapeIndex >= 0) {
                const Shape& shape = file_->data.shapes[layer.shapeIndex];
                if (!shape.frames.empty()) {
                    const float fps = layer.curves[Model::kFrameRate].evaluate(t, 0);
                    size_t frame = 0;
                    if (fps > 0) {
                        // The frame follows run time: at t 1.3 with 10 fps and 3 frames, floor
                        // gives 13, and 13 mod 3 picks frame 1.
                        const double n = std::floor(double(t) * fps);
                        frame = static_cast<size_t>(std::fmod(n, double(shape.frames.size())));
                    }
                    frameWidth = shape.frames[frame].width;
                    frameHeight = shape.frames[frame].height;
                    const auto& textures = file_->textures;
                    // textures is empty before uploadTextures and after releaseTextures, so the
                    // indices are checked and the texture stays null outside them.
                    if (size_t(layer.shapeIndex) < textures.size() && frame < textures[layer.shapeIndex].size())
                        texture = textures[layer.shapeIndex][frame].get();
                }
            }
            // emit keeps each layer at or below capacity; this bound also keeps the write within
            // the buffer's capacity × 4 vertices.
            const size_t count = std::min(particles.size(), size_t(library.capacity));
            library.staging.resize(count * 4);
            ParticleVertex* v = library.staging.data();
            for (size_t k = 0; k < count; ++k, v += 4) writeQuad(layer, particles[k], frameWidth, frameHeight, redLow, v);

            // The source factor is source alpha or one; the destination factor is one for additive
            // layers, else inverse source alpha.
            check(device->setBlendPair(layer.sourceAlpha ? 4 : 1, layer.additive ? 1 : 5));
            check(device->setRenderFlag(0, 1));
            check(device->bindTexture(0, texture));
            check(library.vertexBuffer->write(library.staging.data(), 0,
                                              static_cast<uint32_t>(count * 4 * sizeof(ParticleVertex)), 0));
            check(device->drawQuads(library.vertexBuffer.get(), 0, static_cast<uint32_t>(count), 0));
        }
    }

    const std::string& templateName() const override { return record_->name; }

    bool hasLiveParticles() const override {
        for (const LayerState& layer : layers_)
            if (!layer.particles.empty()) return true;
        return false;
    }

    int liveParticleCount() const override {
        size_t n = 0;
        for (const LayerState& layer : layers_) n += layer.particles.size();
        return static_cast<int>(n);
    }

private:
    struct LayerState {
        std::vector<Particle> particles;
        float accumulator = 0;
    };

    // A looping emitter wraps its age into 0..duration; a non-looping one holds at the duration
    // once past it.
    float runTime() const { return loop_ ? std::fmod(age_, duration_) : std::fmin(age_, duration_); }

    void emit(size_t layerIndex, int count, float x, float y, float t) {
        if (count <= 0) return;
        LayerState& state = layers_[layerIndex];
        // Room left in the layer, 0 when it is full; particles beyond the room are dropped, not
        // carried to a later step.
        const size_t room = size_t(library_->capacity) > state.particles.size()
                                ? size_t(library_->capacity) - state.particles.size()
                                : 0;
        const size_t n = std::min(size_t(count), room);
        if (n == 0) return;
        const LayerRecord& layer = record_->layers[layerIndex];
        const auto& c = layer.curves;
        const auto& e = record_->curves;
        // Every particle of one call shares these base values, read at time t; the per-particle
        // variation comes from random_.
        const float life = c[Model::kLife].evaluate(t, 1) * e[Model::kLifeFactor].evaluate(t, 1);
        const float lifeVariation = c[Model::kLifeVariation].evaluate(t, 0);
        const float speed = c[Model::kSpeed].evaluate(t, 0) * e[Model::kSpeedFactor].evaluate(t, 1);
        const float speedVariation = c[Model::kSpeedVariation].evaluate(t, 0);
        // The default direction, −π/2, points toward negative y.
        const float direction = c[Model::kDirection].evaluate(t, -1.5707963f);
        const float spread = c[Model::kSpread].evaluate(t, 0);
        const float gravity = c[Model::kGravity].evaluate(t, 0);
        const float size = c[Model::kSize].evaluate(t, 1) * e[Model::kSizeFactor].evaluate(t, 1);
        const float spin = c[Model::kSpin].evaluate(t, 0);
        const float spinVariation = c[Model::kSpinVariation].evaluate(t, 0);
        state.particles.reserve(state.particles.size() + n);
        for (size_t k = 0; k < n; ++k) {
            Particle p;
            p.x = x;
            p.y = y;
            // Life varies by ± lifeVariation as a fraction. A life that is not positive skips the
            // particle, so fewer than n may be added, and its random draw is still used.
            p.life = life * (1 + lifeVariation * random_.signedUnit());
            if (!(p.life > 0)) continue;
            if (p.life > Model::kMaxLife) p.life = Model::kMaxLife;
            const float s = speed * (1 + speedVariation * random_.signedUnit());
            // The spread is centred on the direction: the angle ranges over direction ± spread /
            // 2.
            const float angle = direction + spread * (random_.unit() - 0.5f);
            p.vx = s * std::cos(angle);
            p.vy = s * std::sin(angle);
            p.gravity = gravity;
            p.age = 0;
            p.size = size;
            p.rotation = 0;
            // Spin variation is added, while life and speed variation scale their base values.
            p.spin = spin + spinVariation * random_.signedUnit();
            state.particles.push_back(p);
        }
    }

    // Clamps to 0..255 with rounding: 0.5 gives 128, and NaN or values ≤ 0 give 0.
    static uint32_t pack(float value) {
        if (!(value > 0)) return 0;
        if (value >= 1) return 255;
        return static_cast<uint32_t>(value * 255 + 0.5f);
    }

    void writeQuad(const LayerRecord& layer, const Particle& p, float frameWidth, float frameHeight, bool redLow,
                   ParticleVertex* out) const {
        // f, the fraction of life used, drives the size, colour and alpha curves; a particle whose
        // life is not positive counts as at its end.
        const float f = p.life > 0 ? p.age / p.life : 1;
        const float scale = p.size * layer.curves[Model::kSizeOverLife].evaluate(f, 1);
        const float hw = frameWidth * scale * 0.5f;
        const float hh = frameHeight * scale * 0.5f;
        const std::array<float, 4> rgba = layer.colour.evaluate(f);
        const float alpha = rgba[3] * layer.curves[Model::kAlphaOverLife].evaluate(f, 1);
        const uint32_t r = pack(rgba[0]), g = pack(rgba[1]), b = pack(rgba[2]), a = pack(alpha);
        // redLow packs 0xAABBGGRR; otherwise 0xAARRGGBB.
        const uint32_t colour = redLow ? (a << 24 | b << 16 | g << 8 | r) : (a << 24 | r << 16 | g << 8 | b);
        float cs = 1, sn = 0;
        if (p.rotation != 0) {
            cs = std::cos(p.rotation);
            sn = std::sin(p.rotation);
        }
        // The corners run (−,−), (+,−), (+,+), (−,+) with u and v from 0,0 to 1,1, rotated around
        // the particle's position; z and unused stay 0.
        static constexpr float kCornerX[4] = {-1, 1, 1, -1};
        static constexpr float kCornerY[4] = {-1, -1, 1, 1};
        static constexpr float kU[4] = {0, 1, 1, 0};
        static constexpr float kV[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            const float dx = kCornerX[i] * hw, dy = kCornerY[i] * hh;
            out[i] = ParticleVertex{p.x + dx * cs - dy * sn, p.y + dx * sn + dy * cs, 0, 0, colour, kU[i], kV[i]};
        }
    }

    std::shared_ptr<FileContext> file_;
    std::shared_ptr<LibraryContext> library_;
    const EmitterRecord* record_;
    std::vector<LayerState> layers_;
    Random random_;
    float duration_ = Model::kDefaultDuration;
    bool loop_ = false;
    float age_ = 0;
    int nextRun_ = 0;
};

// Formats ", key=value" with value in hexadecimal: ("frame", 26) gives ", frame=1a".
std::string hexName(const char* key, size_t value) {
    char text[48];
    std::snprintf(text, sizeof text, ", %s=%zx", key, value);
    return text;
}

class File : public IPyroFile {
public:
    // The data is moved into the context before the templates are made, so their record pointers
    // point at the shared copy. Mesh buffers are made only if a device is attached when the file
    // loads.
    File(PyroFileData data, std::shared_ptr<LibraryContext> library)
        : context_(std::make_shared<FileContext>()), library_(std::move(library)) {
        context_->data = std::move(data);
        for (const EmitterRecord& record : context_->data.emitters)
            templates_.push_back(std::make_unique<Emitter>(context_, library_, &record));
        makeMeshBuffers();
    }

    // Each call drops the earlier textures and makes them all again. Pixels are decoded only when
    // the device asks for them; otherwise the device gets a bitmap with no pixels and zero size.
    // The pixels live only through the makeTexture call.
    void uploadTextures(const std::string& prefix) override {
        IDevice* device = library_->device;
        if (!device) return;
        const PyroFileData& data = context_->data;
        context_->textures.clear();
        context_->textures.resize(data.shapes.size());
        for (size_t s = 0; s < data.shapes.size(); ++s) {
            const Shape& shape = data.shapes[s];
            auto& textures = context_->textures[s];
            textures.resize(shape.frames.size());
            for (size_t f = 0; f < shape.frames.size(); ++f) {
                const std::string name = prefix + hexName("shape", s) + hexName("frame", f);
                CBitmap bitmap;
                std::vector<uint32_t> pixels;
                if (device->needsTexturePixels(name)) {
                    pixels = decodePng(shape.frames[f].image, bitmap.width, bitmap.height);
                    bitmap.pixels = pixels.data();
                }
                check(device->makeTexture(name, textures[f], &bitmap, 0));
            }
        }
        context_->bitmaps.clear();
        context_->bitmapPixels.clear();
        // Every bitmap is decoded, whatever the device asks.
        for (size_t b = 0; b < data.bitmaps.size(); ++b) {
            int width = 0, height = 0;
            context_->bitmapPixels.push_back(decodePng(data.bitmaps[b].image, width, height));
            std::unique_ptr<CBitmap> bitmap;
            // back().data() stays valid when bitmapPixels grows later, because moving the inner
            // vectors keeps their buffers.
            check(device->makeBitmap(prefix + hexName("bitmap", b), bitmap, context_->bitmapPixels.back().data(), width,
                                     height, 0));
            context_->bitmaps.push_back(std::move(bitmap));
        }
    }

    // Mesh buffers are not released here.
    void releaseTextures() override {
        context_->textures.clear();
        context_->bitmaps.clear();
        context_->bitmapPixels.clear();
    }

    // Makes a fresh emitter with its own clock and generator, sharing the file and library
    // contexts; the templates are not touched.
    std::unique_ptr<IPyroParticleEmitter> instantiateEmitter(const std::string& name) override {
        for (const EmitterRecord& record : context_->data.emitters)
            if (record.name == name) return std::make_unique<Emitter>(context_, library_, &record);
        throw CPyroException("No emitter named \"" + name + "\"");
    }

    int emitterCount() const override { return static_cast<int>(templates_.size()); }

    IPyroParticleEmitter* lookupEmitter(const std::string& name) override {
        for (auto& emitter : templates_)
            if (emitter->templateName() == name) return emitter.get();
        return nullptr;
    }

    IPyroParticleEmitter* emitterAt(int index) override {
        if (index < 0 || index >= emitterCount()) return nullptr;
        return templates_[index].get();
    }

private:
    // Every node that names a mesh object gets a vertex buffer of that
    // object's faces: x, y, z, colour white, u, v of the first channel.
    void makeMeshBuffers() {
        IDevice* device = library_->device;
        if (!device) return;
        const PyroFileData& data = context_->data;
        for (const MeshNode& node : data.nodes) {
            if (node.objectIndex < 0) continue;
            const Mesh& mesh = data.objects[node.objectIndex].mesh;
            // Faces are written out with no index buffer, 3 vertices each: 10 faces give 30
            // vertices, 720 bytes at 24 bytes apiece (xyz 12, colour 4, uv 8).
            const uint32_t count = static_cast<uint32_t>(mesh.faces.size() * 3);
            std::unique_ptr<IVertexBuffer2> buffer;
            check(device->makeVertexBuffer(buffer, count, kMeshVertexSize, kMeshBufferFlags, 0));
            // When the device answers success but gives no buffer, that node is passed over.
            if (!buffer) continue;
            std::vector<uint8_t> bytes(size_t(count) * kMeshVertexSize);
            const TextureChannel* channel = mesh.channels.empty() ? nullptr : &mesh.channels[0];
            uint8_t* out = bytes.data();
            for (size_t f = 0; f < mesh.faces.size(); ++f) {
                for (int j = 0; j < 3; ++j, out += kMeshVertexSize) {
                    const auto& xyz = mesh.vertices[mesh.faces[f][j]];
                    std::array<float, 2> uv{0, 0};
                    // u and v come from the first channel only when it covers this face; otherwise
                    // they are 0, 0.
                    if (channel && f < channel->faces.size()) uv = channel->coordinates[channel->faces[f][j]];
                    const uint32_t white = 0xFFFFFFFFu;
                    std::memcpy(out, xyz.data(), 12);
                    std::memcpy(out + 12, &white, 4);
                    std::memcpy(out + 16, uv.data(), 8);
                }
            }
            check(buffer->write(bytes.data(), 0, static_cast<uint32_t>(bytes.size()), 0));
            context_->meshBuffers.push_back(std::move(buffer));
        }
    }

    std::shared_ptr<FileContext> context_;
    std::shared_ptr<LibraryContext> library_;
    std::vector<std::unique_ptr<Emitter>> templates_;
};

class Library : public IPyroParticleLibrary {
public:
    explicit Library(int capacity) : context_(std::make_shared<LibraryContext>()) { context_->capacity = capacity; }
    // Emitters outliving the library share its context and see a null device, so they draw
    // nothing.
    ~Library() override { detachDevice(); }

    std::unique_ptr<IPyroFile> loadFromStream(IPyroFileIO& stream) override {
        // readPyroFile's exceptions pass to the caller; no File is made then.
        return std::make_unique<File>(readPyroFile(stream), context_);
    }

    void attachDevice(IDevice* device) override {
        // Releases any earlier buffer first; a null device only detaches.
        detachDevice();
        if (!device) return;
        context_->device = device;
        check(device->makeVertexBuffer(context_->vertexBuffer, static_cast<uint32_t>(context_->capacity) * 4,
                                       sizeof(ParticleVertex), kParticleBufferFlags, 0));
    }

    void detachDevice() override {
        context_->vertexBuffer.reset();
        context_->device = nullptr;
    }

    int capacity() const override { return context_->capacity; }

private:
    std::shared_ptr<LibraryContext> context_;
};

}  // namespace

std::unique_ptr<IPyroParticleLibrary> createParticleLibrary(int capacity) {
    // At the limit of 65536, the vertex buffer holds 262144 vertices, 7340032 bytes at 28 bytes
    // each.
    if (capacity < 1 || capacity > 65536) throw CPyroException("Particle capacity out of range");
    return std::make_unique<Library>(capacity);
}

}  // namespace PyroParticles
