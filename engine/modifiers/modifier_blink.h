#pragma once
// Blinks: a sprite's alpha (ModifierBlink) or colour (ModifierBlinkColor)
// swings between two values in four timed phases: hold at the first value,
// move to the second, hold at the second, move back. Both can drive several
// sprites at once. With a number of cycles the blink ends when it arrives
// back at the first value for the last time; without one it runs until it
// is made obsolete or its nodes leave the scene.

#include <cstdint>
#include <memory>

#include "graphics/color.h"
#include "modifiers/easing.h"
#include "modifiers/modifier.h"

namespace Kesh {

class GraphicsSettings;

// The drawing settings of a node (sprites and their kinds carry them);
// null for a node that has none.
GraphicsSettings* graphicsOf(GameNode* node);

// The phase machine the two blinks share.
class BlinkPhases {
public:
    BlinkPhases(uint32_t timeToSecond, uint32_t timeToFirst, uint32_t holdSecond, uint32_t holdFirst, int cycles);

    // Advances by dt: true once the blink has arrived for the last time
    // (leftover then holds the time run past that arrival). Phase times
    // that are all 0 end the blink at once.
    bool advance(int dt, int& leftover);
    int phase() const { return phase_; }
    // Progress through the current phase, 0..1.
    float progress() const;
    // New hold times, from the next phase that holds on.
    void setHolds(uint32_t holdSecond, uint32_t holdFirst) {
        holdSecond_ = holdSecond;
        holdFirst_ = holdFirst;
    }

private:
    uint32_t phaseElapsed_ = 0;
    uint32_t phaseLength_ = 0;
    int phase_ = 0;
    uint32_t timeToSecond_, timeToFirst_, holdSecond_, holdFirst_;
    // Two arrivals a cycle, counted in 64 bits for any int count of cycles.
    int64_t arrivals_ = 0;
    int64_t maxArrivals_;
};

class ModifierBlink : public Modifier {
public:
    // Cycles below 1 blink without end.
    ModifierBlink(float firstValue, float secondValue, uint32_t timeToSecond, uint32_t timeToFirst,
                  uint32_t holdSecond, uint32_t holdFirst, int cycles, EaseCurve curve = easeLinear);
    // The same with sprite as its client.
    static std::shared_ptr<ModifierBlink> create(GameNode* sprite, float firstValue, float secondValue,
                                                 uint32_t timeToSecond, uint32_t timeToFirst, uint32_t holdSecond,
                                                 uint32_t holdFirst, int cycles, EaseCurve curve = easeLinear);

    int update(int dt) override;
    // Back at the first value.
    void finish() override;
    void releaseNode(GameNode* node) override;

    // Another sprite that blinks along (once).
    void addNode(GameNode* node);
    // Changes the times held at the second and the first value while it runs.
    void setHolds(uint32_t holdSecond, uint32_t holdFirst) { phases_.setHolds(holdSecond, holdFirst); }
    float getCurrentValue() const { return currentValue_; }

protected:
    void apply();

    BlinkPhases phases_;
    float firstValue_, secondValue_, currentValue_;
    EaseCurve curve_;
    KeshVector<WeakRef<GameNode>> nodes_;
};

class ModifierBlinkColor : public Modifier {
public:
    // The hold at the first colour is 0.
    ModifierBlinkColor(const Color& firstColor, const Color& secondColor, uint32_t timeToSecond,
                       uint32_t timeToFirst, uint32_t holdSecond, int cycles);
    // The same colouring sprite.
    static std::shared_ptr<ModifierBlinkColor> create(GameNode* sprite, const Color& firstColor,
                                                      const Color& secondColor, uint32_t timeToSecond,
                                                      uint32_t timeToFirst, uint32_t holdSecond, int cycles);

    int update(int dt) override;
    // Takes the node as one more sprite to colour, not as its client.
    void setClient(GameNode* node) override;
    void finish() override;
    void releaseNode(GameNode* node) override;

private:
    void apply(const Color& color);

    BlinkPhases phases_;
    Color firstColor_, secondColor_;
    KeshVector<WeakRef<GameNode>> nodes_;
};

}  // namespace Kesh
