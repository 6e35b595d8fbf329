/*
 * Fades a node's alpha (ModifierAlpha) or tints its colour or one colour layer (ModifierColor),
 * interpolating between a start and an end value by the fraction kept in ModifierFraction. Each
 * update lets the base advance first and then writes the value through graphics_, which reaches
 * only the drawing settings of a live bound node. finish lets the base end and then writes once
 * more. A client is taken only when graphics_ binds it, and releaseNode drops that binding before
 * the common release.
 */
#include "modifiers/modifier_alpha.h"

#include <cmath>

#include "graphics/graphics_settings.h"
#include "modifiers/modifier_blink.h"
#include "nodes/game_node.h"
#include "nodes/layer_colors.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace Kesh {

// --- alpha ---------------------------------------------------------------------------

ModifierAlpha::ModifierAlpha() : ModifierFraction(0) { setLuaClass("ModifierAlpha"); }

// Both alphas are given, so CaptureStart is not set and the start stays as passed.
ModifierAlpha::ModifierAlpha(float startAlpha, float endAlpha, int duration)
    : ModifierFraction(duration), startAlpha_(startAlpha), endAlpha_(endAlpha) {
    setLuaClass("ModifierAlpha");
}

// Only the end is given, so CaptureStart asks for the start to be read from the client.
ModifierAlpha::ModifierAlpha(float endAlpha, int duration) : ModifierFraction(duration), endAlpha_(endAlpha) {
    setLuaClass("ModifierAlpha");
    options_ |= CaptureStart;
}

void ModifierAlpha::setClient(GameNode* node) {
    // A node that graphics_ refuses clears the client instead of keeping an earlier one, so the
    // client and graphics_ never name different nodes.
    if (graphics_.bind(node))
        Modifier::setClient(node);
    else
        Modifier::clearClient();
}

void ModifierAlpha::clearClient() {
    Modifier::clearClient();
    graphics_.drop();
}

void ModifierAlpha::releaseNode(GameNode* node) {
    // The binding is dropped only when this node owns it and the modifier is not yet obsolete; the
    // base release then ends the modifier.
    if (!obsolete_ && graphics_.ownedBy(node)) graphics_.drop();
    Modifier::releaseNode(node);
}

void ModifierAlpha::apply() {
    float end = endAlpha_;
    // With Relative, endAlpha is an offset from the start: start 0.4 and endAlpha 0.5 end at 0.9,
    // and fraction 0.5 gives 0.4 + 0.5 * 0.5 = 0.65.
    if (options_ & Relative) end += startAlpha_;
    const float alpha = startAlpha_ + (end - startAlpha_) * fraction_;
    // The settings are reached through the live client only: a node that
    // died without telling this modifier is never written.
    if (GraphicsSettings* g = graphics_.get()) g->setAlpha(alpha);
}

int ModifierAlpha::update(int dt) {
    const int result = ModifierFraction::update(dt);
    // Nothing is written once the done bit is set or the fraction is complete; the final value
    // comes from finish instead.
    if (!(status_ & kDone) && !isComplete()) apply();
    return result;
}

void ModifierAlpha::finish() {
    ModifierFraction::finish();
    // apply comes after the base finish, so the value written uses the fraction the base leaves.
    apply();
}

void ModifierAlpha::captureStart() {
    if (GraphicsSettings* g = graphics_.get()) startAlpha_ = g->color.a;
}

void ModifierAlpha::captureStartAlternate() {
    GraphicsSettings* g = graphics_.get();
    if (!g) return;
    // Sets the clock by where the current alpha lies between the ends: start 0, end 1, current
    // 0.25 and duration 400 give elapsed 100. Equal ends count as ratio 1, so elapsed becomes the
    // whole duration.
    const float r = endAlpha_ != startAlpha_ ? (g->color.a - startAlpha_) / (endAlpha_ - startAlpha_) : 1.0f;
    elapsed_ = static_cast<int>(static_cast<float>(duration_) * r);
}

float ModifierAlpha::getDurationScale() {
    GraphicsSettings* g = graphics_.get();
    // Without live settings the scale is 0.
    return g ? std::fabs(endAlpha_ - g->color.a) : 0.0f;
}

void ModifierAlpha::setup(const LuaVar& table) {
    ModifierFraction::setup(table);
    LuaVar end = table.get("endAlpha");
    // "alpha" is read only when "endAlpha" is not a number; when neither is, no alpha changes and
    // CaptureStart stays as it was.
    if (!end.isNumber()) end = table.get("alpha");
    if (!end.isNumber()) return;
    endAlpha_ = static_cast<float>(end.toNumber());
    // A given start is kept; otherwise the start is captured from the client.
    LuaVar start = table.get("startAlpha");
    if (start.isNumber())
        startAlpha_ = static_cast<float>(start.toNumber());
    else
        options_ |= CaptureStart;
}

void ModifierAlpha::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<ModifierFraction>(state, "ModifierAlpha", "ModifierFraction");
    LuaClassBinder<ModifierAlpha> binder(state, cls);
    binder.property("startAlpha", &ModifierAlpha::getStartAlpha, &ModifierAlpha::setStartAlpha);
    binder.property("endAlpha", &ModifierAlpha::getEndAlpha, &ModifierAlpha::setEndAlpha);
}

// --- colour --------------------------------------------------------------------------

ModifierColor::ModifierColor(const Color& endColor, int duration, bool includeAlpha)
    : ModifierColor(endColor, -1, duration, includeAlpha) {}

ModifierColor::ModifierColor(const Color& endColor, int layerIndex, int duration, bool includeAlpha)
    : ModifierFraction(duration), endColor_(endColor), includeAlpha_(includeAlpha), layerIndex_(layerIndex) {
    // Every colour modifier reads its start colour in start.
    options_ |= CaptureStart;
}

void ModifierColor::setClient(GameNode* node) {
    if (graphics_.bind(node))
        Modifier::setClient(node);
    else
        Modifier::clearClient();
}

void ModifierColor::clearClient() {
    Modifier::clearClient();
    graphics_.drop();
}

void ModifierColor::releaseNode(GameNode* node) {
    if (!obsolete_ && graphics_.ownedBy(node)) graphics_.drop();
    Modifier::releaseNode(node);
}

void ModifierColor::start() {
    GraphicsSettings* g = graphics_.get();
    // Without CaptureStart or live settings the start colour stays as it was.
    if (!(options_ & CaptureStart) || !g) return;
    if (layerIndex_ < 0)
        startColor_ = g->color;
    else if (LayerColors* layers = layerColorsOf(graphics_.node()))
        startColor_ = layers->getLayerColor(layerIndex_);
}

void ModifierColor::apply() {
    GraphicsSettings* g = graphics_.get();
    if (!g) return;
    const float f = fraction_;
    // Color takes alpha first, then red, green and blue; each channel is interpolated on its own.
    const Color c(startColor_.a + (endColor_.a - startColor_.a) * f, startColor_.r + (endColor_.r - startColor_.r) * f,
                  startColor_.g + (endColor_.g - startColor_.g) * f, startColor_.b + (endColor_.b - startColor_.b) * f);
    if (layerIndex_ < 0) {
        // includeAlpha chooses between writing all four channels and only red, green and blue; a
        // layer gets the whole colour either way.
        if (includeAlpha_)
            g->setColor(c);
        else
            g->setColorRGB(c);
    } else if (LayerColors* layers = layerColorsOf(graphics_.node())) {
        layers->setLayerColor(c, layerIndex_);
    }
}

int ModifierColor::update(int dt) {
    const int result = ModifierFraction::update(dt);
    // As with alpha, the final value is left to finish once done or complete.
    if (!(status_ & kDone) && !isComplete()) apply();
    return result;
}

void ModifierColor::finish() {
    ModifierFraction::finish();
    apply();
}

}  // namespace Kesh
