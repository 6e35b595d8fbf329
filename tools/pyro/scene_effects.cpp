#include "pyro/scene_effects.h"

#include "pyro/pyro_model.h"
#include "pyro/pyro_writer.h"

using namespace PyroParticles;

namespace PyroTools {

namespace {

constexpr float kFullCircle = 6.2831853f;

// One layer of dots: a burst at the start of the run and a steady rate,
// flying out at a speed, under gravity, shrinking or swelling from size to
// size x sizeEnd, through two colours (red, green, blue, alpha).
struct Layer {
    float burst, rate, life, speed, spread, gravity, size, sizeEnd;
    GradientKey from, to;
    bool additive = true;
};

struct Effect {
    const char* name;
    float duration;
    std::vector<Layer> layers;
};

EmitterRecord emitter(const Effect& effect, uint32_t shapeId) {
    EmitterRecord e;
    e.name = effect.name;
    e.curves[Model::kDuration] = constant(effect.duration);
    for (const Layer& l : effect.layers) {
        LayerRecord layer;
        layer.hasShape = true;
        layer.shapeId = shapeId;
        layer.sourceAlpha = true;
        layer.additive = l.additive;
        auto& c = layer.curves;
        c[Model::kBurst] = constant(l.burst);
        c[Model::kRate] = constant(l.rate);
        c[Model::kLife] = constant(l.life);
        c[Model::kLifeVariation] = constant(0.3f);
        c[Model::kSpeed] = constant(l.speed);
        c[Model::kSpeedVariation] = constant(0.4f);
        c[Model::kSpread] = constant(l.spread);
        c[Model::kGravity] = constant(l.gravity);
        c[Model::kSize] = constant(l.size);
        c[Model::kSizeOverLife] = ramp(1, l.sizeEnd, true);
        layer.colour.keys = {l.from, l.to};
        e.layers.push_back(layer);
    }
    return e;
}

GradientKey at(float t, float r, float g, float b, float a) { return GradientKey{t, {r, g, b, a}}; }

}  // namespace

std::vector<EmitterRecord> sceneEffects(uint32_t dotShapeId) {
    const Effect effects[] = {
        // A ring of gold sparks round a corner badge, renewed every run.
        {"sparkle_ring", 0.3f,
         {{24, 0, 0.6f, 90, kFullCircle, 0, 0.35f, 0.2f, at(0, 1, 0.95f, 0.6f, 1), at(1, 1, 0.7f, 0.1f, 0)}}},
        // A golden shower falling from a badge.
        {"got_expert", 0.4f,
         {{50, 40, 1.0f, 220, kFullCircle, 300, 0.5f, 0.2f, at(0, 1, 1, 0.7f, 1), at(1, 1, 0.5f, 0, 0)}}},
        // Star dust where a star of a day pops in.
        {"map_star_unlock", 0.2f,
         {{30, 0, 0.6f, 140, kFullCircle, 60, 0.4f, 0.1f, at(0, 1, 1, 1, 1), at(1, 1, 0.85f, 0.2f, 0)}}},
        // Fireworks over a day with all its stars: red, blue and gold
        // bursts with a trickle of sparks after them.
        {"3_star_fireworks", 0.8f,
         {{40, 20, 1.2f, 260, kFullCircle, 200, 0.45f, 0.2f, at(0, 1, 0.4f, 0.5f, 1), at(1, 0.8f, 0.1f, 0.2f, 0)},
          {40, 20, 1.2f, 200, kFullCircle, 200, 0.45f, 0.2f, at(0, 0.5f, 0.7f, 1, 1), at(1, 0.1f, 0.2f, 0.9f, 0)},
          {30, 0, 1.0f, 320, kFullCircle, 250, 0.3f, 0.1f, at(0, 1, 1, 0.6f, 1), at(1, 1, 0.6f, 0, 0)}}},
        // A puff of dust where a pin lands: drawn over, not added, so that
        // it shows on a light page.
        {"fix_dust", 0.2f,
         {{24, 0, 0.8f, 70, kFullCircle, -20, 0.6f, 2.2f, at(0, 0.85f, 0.75f, 0.6f, 0.9f), at(1, 0.75f, 0.7f, 0.6f, 0),
           false}}},
        // A white flash where a present leaves: one swelling glow and a few
        // sparks.
        {"flashing", 0.1f,
         {{1, 0, 0.3f, 0, 0, 0, 2.0f, 2.5f, at(0, 1, 1, 1, 1), at(1, 1, 1, 1, 0)},
          {16, 0, 0.4f, 180, kFullCircle, 0, 0.3f, 0.1f, at(0, 1, 1, 1, 1), at(1, 0.8f, 0.9f, 1, 0)}}},
        // Gold and white stars over the whole screen where a new present
        // shows.
        {"3star_score_reached_fullscreen", 1.0f,
         {{80, 60, 1.5f, 400, kFullCircle, 150, 0.6f, 0.2f, at(0, 1, 0.95f, 0.5f, 1), at(1, 1, 0.6f, 0.1f, 0)},
          {40, 30, 1.2f, 300, kFullCircle, 100, 0.4f, 0.1f, at(0, 1, 1, 1, 1), at(1, 0.7f, 0.8f, 1, 0)}}},
        // Gold coins bursting from the money of the shift's results, and from
        // the mouse and the challenge they reveal.
        {"score_dialog_new_money", 0.3f,
         {{16, 0, 0.6f, 40, kFullCircle, 60, 0.08f, 0.5f, at(0, 1, 0.85f, 0.25f, 1), at(1, 0.9f, 0.6f, 0.1f, 0)}}},
        // Yellow and white sparks round a star the results award.
        {"score_dialog_award_star", 0.2f,
         {{20, 0, 0.5f, 35, kFullCircle, 10, 0.08f, 0.2f, at(0, 1, 0.95f, 0.3f, 1), at(1, 1, 0.8f, 0.1f, 0)},
          {8, 0, 0.4f, 20, kFullCircle, 0, 0.06f, 0.2f, at(0, 1, 1, 1, 1), at(1, 1, 1, 0.8f, 0)}}},
        // A white twinkle on the shop's item: a glow and a few sparks.
        {"shop_sparkle", 0.1f,
         {{1, 0, 0.8f, 0, 0, 0, 0.3f, 0.2f, at(0, 1, 1, 1, 1), at(1, 1, 1, 0.9f, 0)},
          {8, 0, 0.6f, 30, kFullCircle, 0, 0.08f, 0.2f, at(0, 1, 1, 1, 1), at(1, 0.8f, 0.9f, 1, 0)}}},
    };
    std::vector<EmitterRecord> emitters;
    for (const Effect& effect : effects) emitters.push_back(emitter(effect, dotShapeId));
    return emitters;
}

}  // namespace PyroTools
