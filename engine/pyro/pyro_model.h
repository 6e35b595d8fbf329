#pragma once
// The emitter model of our particle kit: what the simulation makes of the
// numbered slots of an emitter record and of its layer records. The file
// format fixes only where the slots lie; their meaning below is our own
// choice. A curve without keys gives the default named here; every slot
// not named is read, kept and ignored (sub-emitters and mesh node weights
// included: they are copied into instances but not simulated).
//
// Clocks. An emitter's clock is the sum of the steps given to
// advanceParticles since it was made or cleared; the time argument of
// placeAndEmit and advanceParticles is not used, so the emitter depends
// only on the steps and the order of the calls. A run lasts the emitter's
// duration; a looping emitter starts a new run at the end of each one.
// Emitter curves and the layer curves marked (t) are evaluated at the
// clock within the current run, in seconds; curves marked (f) at the
// particle's life fraction, 0 at birth to 1 at death.
//
// Emitter slots:
//   E1 (value at 0)  duration of a run in seconds; default 1, at least 0.001
//   E2 (t)  emission rate factor for every layer; default 1
//   E3 (t)  particle life factor; default 1
//   E4 (t)  particle speed factor; default 1
//   E5 (t)  particle size factor; default 1
//   F1      loop: runs repeat without end; default false. A non-looping
//           emitter emits nothing after its first run, so its particles
//           die out and an effect playing it ends.
//
// Layer slots:
//   C1 (t)  emission rate, particles per second; default 0
//   C2 (value at 0)  burst: particles emitted at once when a run starts,
//           rounded to the nearest integer; default 0
//   C3 (t)  particle life in seconds; default 1, kept within 0..3600
//   C4 (t)  life variation: the life is scaled by 1 + v x r, r uniform in
//           -1..1; default 0
//   C5 (t)  speed in units per second; default 0
//   C6 (t)  speed variation, as C4 for the speed; default 0
//   C7 (t)  direction in radians, 0 along +x, pi/2 along +y (down the
//           screen); default -pi/2 (up)
//   C8 (t)  spread: the full angle in radians of the cone around the
//           direction that particles leave in; default 0
//   C9 (t)  gravity along +y, units per second squared; default 0
//   C10 (t) size at birth as a factor of the shape frame's size (64 x 64
//           without shape); default 1
//   C11 (f) size over life, a factor; default 1
//   C12 (t) spin in radians per second; default 0
//   C13 (t) spin variation: plus or minus that many radians per second;
//           default 0
//   C14 (f) layer alpha over life; default 1
//   C15 (t) frame rate of the shape's frames in frames per second on the
//           emitter's clock; default 0 (the first frame). All particles
//           of a layer show the same frame, so that a layer is drawn with
//           one texture in one call.
//   colour gradient (f): red, green, blue, alpha of a particle, its alpha
//           multiplied by C14; opaque white without keys
//   additive, sourceAlpha: the blend pair the layer is drawn with
//
// Emission: each step, a layer accumulates rate x E2 x (the part of the
// step inside a run, only while emitting) and emits the whole particles
// of the sum at the position given with the step (the caller splits a long
// move into short steps along its path). A layer holds at
// most the library's capacity of live particles; emission beyond it is
// dropped. Random values come from a generator that every instance seeds
// the same way.

namespace PyroParticles::Model {

// Emitter curve slots, 0-based.
enum EmitterCurve { kDuration = 0, kRateFactor = 1, kLifeFactor = 2, kSpeedFactor = 3, kSizeFactor = 4 };
enum EmitterFlag { kLoop = 0 };

// Layer curve slots, 0-based.
enum LayerCurve {
    kRate = 0,
    kBurst = 1,
    kLife = 2,
    kLifeVariation = 3,
    kSpeed = 4,
    kSpeedVariation = 5,
    kDirection = 6,
    kSpread = 7,
    kGravity = 8,
    kSize = 9,
    kSizeOverLife = 10,
    kSpin = 11,
    kSpinVariation = 12,
    kAlphaOverLife = 13,
    kFrameRate = 14,
};

constexpr float kDefaultDuration = 1.0f;
constexpr float kMinDuration = 0.001f;
constexpr float kMaxLife = 3600.0f;
constexpr float kDefaultShapeSize = 64.0f;

}  // namespace PyroParticles::Model
