#pragma once
// Hero: the heroine (Lua class "Hero" on "Character", created by that name
// through the game's class registry), whom the player directs and who
// carries the products on the tray. While her tray holds a product she
// shows her "tray" look (the appearance part "tray"), except while a
// scripted animation holds her and once the shift has finished; the look
// follows the tray at the next frame.

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class Hero : public Character {
public:
    bool keepsOwnHitTest() const override { return typeid(*this) == typeid(Hero); }
    // The appearance part of her look with a full tray, and its order.
    static constexpr const char* kTrayPart = "tray";
    static constexpr uint32_t kTrayOrder = 64;

    Hero();
    // The character's copy, and whether she carries the tray.
    Hero(const Hero& source);
    static void registerLuaClass(Kesh::LuaState* state);

    // The character's tick; then her tray (none without a shift level) is
    // looked at, and a change between empty and not replays her animation.
    void tick(int dt) override;
    // The character's parts, then "tray" while she carries it, no scripted
    // animation holds her and the shift has not finished.
    void collectAppearances(const Kesh::utf8string& animationName, AppearanceParts& parts) override;
    Kesh::SmartPtr<Character> clone() const override;

    bool carriesTray() const { return carriesTray_; }

private:
    bool carriesTray_ = false;
};
