#pragma once
// Fades and tints: fraction modifiers that write a node's alpha
// (ModifierAlpha) or colour (ModifierColor) into its drawing settings. A
// node without drawing settings is not taken as client.

#include <memory>

#include "graphics/color.h"
#include "modifiers/client_graphics.h"
#include "modifiers/modifier_fraction.h"

namespace Kesh {

class GraphicsSettings;

class ModifierAlpha : public ModifierFraction {
public:
    // From 1 to 1 in 0 ms (what scripts create by class name).
    ModifierAlpha();
    ModifierAlpha(float startAlpha, float endAlpha, int duration);
    // From the client's alpha when it starts.
    ModifierAlpha(float endAlpha, int duration);
    // Builders with node as the client: a fade from the node's alpha when
    // it starts, or between two given alphas.
    static std::shared_ptr<ModifierAlpha> create(GameNode* node, float endAlpha, int duration);
    static std::shared_ptr<ModifierAlpha> create(GameNode* node, float startAlpha, float endAlpha, int duration);

    int update(int dt) override;
    void finish() override;
    void setClient(GameNode* node) override;
    void clearClient() override;
    void releaseNode(GameNode* node) override;
    void captureStart() override;
    // Keeps both alphas and moves the clock to where the node's alpha
    // stands between them.
    void captureStartAlternate() override;
    // How much alpha is still to change.
    float getDurationScale() override;

    float getStartAlpha() const { return startAlpha_; }
    void setStartAlpha(float value) { startAlpha_ = value; }
    float getEndAlpha() const { return endAlpha_; }
    void setEndAlpha(float value) { endAlpha_ = value; }

    // "endAlpha" (else "alpha"); "startAlpha" only with one of them, and
    // without it the start is captured.
    void setup(const LuaVar& table) override;
    // Registers "ModifierAlpha" on "ModifierFraction".
    static void registerLuaClass(LuaState* state);

protected:
    void apply();

    ClientGraphics graphics_;
    float startAlpha_ = 1;
    float endAlpha_ = 1;
};

class ModifierColor : public ModifierFraction {
public:
    // layerIndex -1 tints the node itself; 0 or more one colour layer of a
    // label. Both capture the start colour.
    ModifierColor(const Color& endColor, int duration, bool includeAlpha);
    ModifierColor(const Color& endColor, int layerIndex, int duration, bool includeAlpha);
    // A tint of the node itself, node its client.
    static std::shared_ptr<ModifierColor> create(GameNode* node, const Color& endColor, int duration,
                                                 bool includeAlpha);

    int update(int dt) override;
    void finish() override;
    void start() override;
    void setClient(GameNode* node) override;
    void clearClient() override;
    void releaseNode(GameNode* node) override;

    const Color& getStartColor() const { return startColor_; }
    void setStartColor(const Color& c) { startColor_ = c; }

private:
    void apply();

    ClientGraphics graphics_;
    Color startColor_;
    Color endColor_;
    bool includeAlpha_;
    int layerIndex_ = -1;
};

}  // namespace Kesh
