#pragma once
// HealthSprite: the hearts bar over a patient (Lua class "HealthSprite" on
// "SpriteExt", created by that name through the game's class registry).
// So far it keeps what its patient tells it: the hearts it shows, the drain
// of its last shown heart and whether it beats a warning; it draws no
// hearts of its own yet.

#include "game/sprites/sprite_ext.h"
#include "script/object_factory.h"

class HealthSprite : public SpriteExt {
public:
    // The heart icons of a bar.
    static constexpr int kHeartIcons = 9;

    HealthSprite();
    static void registerLuaClass(Kesh::LuaState* state);

    // The hearts shown (at once, or by their animation when not instant).
    void setHearts(int hearts, bool instant) {
        (void)instant;
        hearts_ = hearts;
    }
    int getHearts() const { return hearts_; }
    int getHeartIconCount() const { return kHeartIcons; }
    // How far the last shown heart has emptied, 0 to 1.
    void setDrainFraction(float fraction) { drainFraction_ = fraction; }
    float getDrainFraction() const { return drainFraction_; }
    void startWarning() { warning_ = true; }
    void stopWarning() { warning_ = false; }
    bool isWarning() const { return warning_; }

private:
    int hearts_ = 0;
    float drainFraction_ = 0;
    bool warning_ = false;
};
