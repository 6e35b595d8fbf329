#pragma once
// The modifiers that change a node's transform through its draw settings:
// ModifierRotation turns a node once to an angle or in whole turns without
// end, ModifierWobble swings it between two bounds that drift over the run,
// and ModifierScale and ModifierSkew move scale or skew from a start to an
// end over a fraction run. Angles are radians, times milliseconds.
//
// A client node without draw settings is cleared and the modifier changes
// nothing. The draw settings are written only while the node that owns them
// lives; when it leaves the scene the modifier stops and marks itself
// obsolete.

#include <cstdint>
#include <memory>

#include "core/object_model.h"
#include "modifiers/client_graphics.h"
#include "modifiers/easing.h"
#include "modifiers/modifier.h"
#include "modifiers/modifier_fraction.h"

namespace Kesh {

class GraphicsSettings;

class ModifierRotation : public Modifier {
public:
    // Whole turns without end from startAngle, one every period ms.
    static std::shared_ptr<ModifierRotation> endless(float startAngle, int period, bool clockwise,
                                                     EaseCurve curve = easeLinear);
    // One run of period ms from the client's rotation to endAngle (an offset
    // from the start when relative).
    static std::shared_ptr<ModifierRotation> to(float endAngle, int period, bool relative,
                                                EaseCurve curve = easeLinear);

    ModifierRotation(float startAngle, float endAngle, int period, int turns, EaseCurve curve);
    // Builders with node as the client: one turn to endAngle (by endAngle
    // when relative), or whole turns without end from startAngle.
    static std::shared_ptr<ModifierRotation> create(GameNode* node, float endAngle, int period, bool relative,
                                                    EaseCurve curve = easeLinear);
    static std::shared_ptr<ModifierRotation> create(GameNode* node, int period, bool clockwise, float startAngle,
                                                    EaseCurve curve = easeLinear);

    virtual float getStartAngle() const;
    virtual float getEndAngle() const;
    virtual float getProgress(float x) const;

    int update(int dt) override;
    void setClient(GameNode* node) override;
    void clearClient() override;
    void start() override;
    void finish() override;
    void releaseNode(GameNode* node) override;

    int64_t getElapsed() const { return elapsed_; }
    int getTurns() const { return turns_; }

protected:
    void write(float angle);
    // turns x period, widened so that long runs cannot overflow.
    int64_t runLength() const { return static_cast<int64_t>(turns_) * period_; }

    ClientGraphics graphics_;
    float startAngle_;
    float endAngle_;
    // 64 bits, as long as turns x period.
    int64_t elapsed_ = 0;
    int period_;
    EaseCurve curve_;
    int turns_;
};

class ModifierWobble : public ModifierRotation {
public:
    // Swings between a lower bound moving from startAngle to endAngle and an
    // upper bound moving from startAngleMax to endAngleMax, one swing per
    // period; swings -1 swings between startAngle and endAngle without end.
    ModifierWobble(float startAngle, float startAngleMax, float endAngle, float endAngleMax, int period, int swings,
                   EaseCurve curve = easeLinear);
    // Builders with node as the client: swings between startAngle and
    // endAngle without end, or a counted number of swings between drifting
    // bounds.
    static std::shared_ptr<ModifierWobble> create(GameNode* node, float startAngle, float endAngle, int period,
                                                  EaseCurve curve = easeLinear);
    static std::shared_ptr<ModifierWobble> create(GameNode* node, float startAngle, float startAngleMax,
                                                  float endAngle, float endAngleMax, int period, int swings,
                                                  EaseCurve curve = easeLinear);

    float getStartAngle() const override;
    float getEndAngle() const override;
    float getProgress(float x) const override;

private:
    // How far the run has got, 0..1.
    float runFraction() const;

    float startAngleMax_;
    float endAngleMax_;
};

// Shared by scale and skew: two axis values moved from a start to an end.
class ModifierAxisPair : public ModifierFraction {
public:
    int update(int dt) override;
    void setClient(GameNode* node) override;
    void clearClient() override;
    void start() override;
    void finish() override;
    void releaseNode(GameNode* node) override;

    void setStart(float x, float y) { startX_ = x, startY_ = y; }
    void setEnd(float x, float y) { endX_ = x, endY_ = y; }
    // Which axes are written.
    void setWriteAxes(bool x, bool y) { writeX_ = x, writeY_ = y; }
    float getStartX() const { return startX_; }
    float getStartY() const { return startY_; }
    float getEndX() const { return endX_; }
    float getEndY() const { return endY_; }

protected:
    ModifierAxisPair(float startX, float startY, float endX, float endY, int duration);
    virtual void read(const GraphicsSettings& g, float& x, float& y) const = 0;
    virtual void writeX(GraphicsSettings& g, float v) const = 0;
    virtual void writeY(GraphicsSettings& g, float v) const = 0;
    // The end of one axis under the Relative option.
    virtual float relativeEnd(float start, float end) const = 0;
    void apply();

    ClientGraphics graphics_;
    float startX_, startY_, endX_, endY_;
    bool writeX_ = true, writeY_ = true;
};

class ModifierScale : public ModifierAxisPair {
public:
    // From the client's scale to 1; scripts set it up from there.
    ModifierScale();
    ModifierScale(float start, float end, int duration);
    ModifierScale(float startX, float startY, float endX, float endY, int duration);
    // From the client's scale to the end (a factor on it when relative).
    ModifierScale(float endX, float endY, int duration, bool relative);
    // Builders with node as the client: from the node's scale to (scale,
    // scale), or to (x, y) (factors on the start when relative).
    static std::shared_ptr<ModifierScale> create(GameNode* node, float scale, int duration);
    static std::shared_ptr<ModifierScale> create(GameNode* node, float x, float y, int duration, bool relative);

    // "scale" (the end) and "startScale" (a fixed start instead of the
    // client's) after the fraction keys.
    void setup(const LuaVar& table) override;
    // Registers the Lua class "ModifierScale" on "ModifierFraction".
    static void registerLuaClass(LuaState* state);

protected:
    void read(const GraphicsSettings& g, float& x, float& y) const override;
    void writeX(GraphicsSettings& g, float v) const override;
    void writeY(GraphicsSettings& g, float v) const override;
    float relativeEnd(float start, float end) const override { return start * end; }
};

class ModifierSkew : public ModifierAxisPair {
public:
    // From the client's skew to the end.
    ModifierSkew(float endX, float endY, int duration);
    static std::shared_ptr<ModifierSkew> create(GameNode* node, float x, float y, int duration);

protected:
    void read(const GraphicsSettings& g, float& x, float& y) const override;
    void writeX(GraphicsSettings& g, float v) const override;
    void writeY(GraphicsSettings& g, float v) const override;
    float relativeEnd(float start, float end) const override { return start + end; }
};

// A uniform scale from start to end, node its client.
std::shared_ptr<ModifierScale> makeModifierScale(GameNode* node, float start, float end, int duration);
// A linear scale from (startX, startY) to (endX, endY), node its client;
// an axis whose start and end are equal is left alone.
std::shared_ptr<ModifierScale> makeModifierScaleXY(GameNode* node, float startX, float startY, float endX, float endY,
                                                   int duration);
// One turn from startAngle to endAngle (both absolute: the node's own
// rotation is not read), node its client.
std::shared_ptr<ModifierRotation> makeModifierRotation(GameNode* node, float startAngle, float endAngle, int duration,
                                                       EaseCurve curve = easeLinear);

}  // namespace Kesh
