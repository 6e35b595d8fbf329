// pyro-make: writes the particle library of the project's data folder.
//
//     pyro-make OUTPUT.pyro
//
// The effects are described here in code with the kit's records; what each
// numbered slot means is written down in engine/pyro/pyro_model.h.

#include <cstdio>
#include <exception>

#include "pyro/pyro_model.h"
#include "pyro/pyro_writer.h"
#include "pyro/scene_effects.h"

using namespace PyroParticles;
using namespace PyroTools;

namespace {

// Sets only the shape and sourceAlpha fields, and every other field keeps LayerRecord's defaults.
// The callers here pass 1, the id main gives the softDot shape.
LayerRecord dotLayer(uint32_t shapeId) {
    LayerRecord layer;
    layer.hasShape = true;
    layer.shapeId = shapeId;
    layer.sourceAlpha = true;
    return layer;
}

// The four floats after the time go into the key's components in red, green, blue, alpha order.
GradientKey key(float t, float r, float g, float b, float a) { return GradientKey{t, {r, g, b, a}}; }

// A one-second burst of golden sparks falling under gravity.
EmitterRecord sparkle() {
    EmitterRecord e;
    e.name = "sparkle";
    e.curves[Model::kDuration] = constant(0.5f);
    LayerRecord layer = dotLayer(1);
    layer.additive = true;
    auto& c = layer.curves;
    c[Model::kBurst] = constant(40);
    c[Model::kRate] = constant(60);
    c[Model::kLife] = constant(0.9f);
    c[Model::kLifeVariation] = constant(0.3f);
    c[Model::kSpeed] = constant(160);
    c[Model::kSpeedVariation] = constant(0.4f);
    // 6.2831853 is 2π, so the spread covers a full turn; smoke uses 0.6 for a narrow cone.
    c[Model::kSpread] = constant(6.2831853f);
    c[Model::kGravity] = constant(240);
    c[Model::kSize] = constant(0.5f);
    // ramp gives the keys (0, 1) and (1, 0.2) with smooth left false, so the size factor runs from
    // 1 down to 0.2.
    c[Model::kSizeOverLife] = ramp(1, 0.2f);
    c[Model::kSpin] = constant(0);
    // The last key's alpha is 0, so each spark ends fully transparent.
    layer.colour.keys = {key(0, 1, 1, 0.8f, 1), key(0.6f, 1, 0.8f, 0.2f, 1), key(1, 1, 0.3f, 0, 0)};
    e.layers.push_back(layer);
    return e;
}

// A soft column of smoke that rises for three seconds.
EmitterRecord smoke() {
    EmitterRecord e;
    e.name = "smoke";
    e.curves[Model::kDuration] = constant(3);
    LayerRecord layer = dotLayer(1);
    auto& c = layer.curves;
    c[Model::kRate] = constant(25);
    c[Model::kLife] = constant(2);
    c[Model::kSpeed] = constant(50);
    c[Model::kSpread] = constant(0.6f);
    // This value is negative, opposite in sign to the 240 used by sparkle.
    c[Model::kGravity] = constant(-10);
    c[Model::kSize] = constant(0.6f);
    // The third argument sets the curve's smooth flag; the size factor goes from 0.5 to 2.
    c[Model::kSizeOverLife] = ramp(0.5f, 2, true);
    // Alpha goes 0, then 0.6, then 0, so each puff fades in over the first fifth of the gradient
    // and fades out again.
    layer.colour.keys = {key(0, 0.7f, 0.7f, 0.75f, 0), key(0.2f, 0.7f, 0.7f, 0.75f, 0.6f), key(1, 0.5f, 0.5f, 0.55f, 0)};
    e.layers.push_back(layer);
    return e;
}

// The burst where a score heart leaves its floater: pink sparks all round.
EmitterRecord gotHeartTrail() {
    EmitterRecord e;
    e.name = "got_heart_trail";
    e.curves[Model::kDuration] = constant(0.2f);
    LayerRecord layer = dotLayer(1);
    layer.additive = true;
    auto& c = layer.curves;
    c[Model::kBurst] = constant(24);
    c[Model::kLife] = constant(0.5f);
    c[Model::kSpeed] = constant(120);
    c[Model::kSpeedVariation] = constant(0.5f);
    c[Model::kSpread] = constant(6.2831853f);
    c[Model::kSize] = constant(0.4f);
    c[Model::kSizeOverLife] = ramp(1, 0.2f);
    layer.colour.keys = {key(0, 1, 0.6f, 0.7f, 1), key(1, 1, 0.2f, 0.4f, 0)};
    e.layers.push_back(layer);
    return e;
}

// The trail a score heart draws on its way to the score bar.
EmitterRecord heartTrail() {
    EmitterRecord e;
    e.name = "heart_trail";
    e.curves[Model::kDuration] = constant(1.2f);
    LayerRecord layer = dotLayer(1);
    layer.additive = true;
    auto& c = layer.curves;
    c[Model::kRate] = constant(80);
    c[Model::kLife] = constant(0.4f);
    c[Model::kSpeed] = constant(10);
    c[Model::kSpread] = constant(6.2831853f);
    c[Model::kSize] = constant(0.35f);
    c[Model::kSizeOverLife] = ramp(1, 0.1f);
    layer.colour.keys = {key(0, 1, 0.8f, 0.85f, 0.9f), key(1, 1, 0.3f, 0.5f, 0)};
    e.layers.push_back(layer);
    return e;
}

}  // namespace

// Exits with 2 for a wrong argument count, with 1 when building or writing fails, and with 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pyro-make OUTPUT.pyro\n");
        return 2;
    }
    try {
        PyroFileData file;
        // Shape id 1 is the one every layer here and in sceneEffects(1) refers to; the dot is 32
        // by 32 pixels.
        file.shapes.push_back(softDot(1, 32));
        file.emitters.push_back(sparkle());
        file.emitters.push_back(smoke());
        file.emitters.push_back(gotHeartTrail());
        file.emitters.push_back(heartTrail());
        // The scene effects are added after the four built above, so they come after them in the
        // written emitter list.
        for (const EmitterRecord& effect : sceneEffects(1)) file.emitters.push_back(effect);
        const std::vector<uint8_t> bytes = writePyroFile(file);
        FILE* out = std::fopen(argv[1], "wb");
        // Each step runs only if the one before it succeeded: open, then a write of every byte,
        // then close.
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
            std::fprintf(stderr, "pyro-make: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        // Catches what building and writing throw, such as the runtime_error from a failed PNG
        // encoding.
        std::fprintf(stderr, "pyro-make: %s\n", e.what());
        return 1;
    }
    return 0;
}
