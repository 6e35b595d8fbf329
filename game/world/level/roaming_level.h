#pragma once
// RoamingLevel: the level of the rooms the player walks the heroine through
// outside the timed shifts (the story intro among them): a BaseLevel with
// no clock, score, patients or shop. On top of the base level it names the
// section of the room's current variant, finds the hero, shows the room's
// start area, walks the room's resident to its spot, hides its head-up
// display, places the room's bottom controls and stays hidden while story
// animations are being skipped.
//
// Lua class "RoamingLevel" on "BaseLevel", created by that name through the
// game's class registry; the roaming scene builds one per room visit from
// the Lua global "levelDesc".

#include "game/world/level/base_level.h"
#include "script/object_factory.h"

class RoamingLevel : public BaseLevel {
public:
    RoamingLevel();

    bool isRoaming() override { return true; }
    // The section of the room's variant, the base level's load, the hero,
    // the start area, the resident's walk; the head-up display ends hidden.
    void setup(const Kesh::LuaVar& table) override;
    // The base level's layout, every area's own, then the map button of
    // the head-up display, the skip button and the continue prompt along
    // the bottom of the screen.
    void layout() override;
    // The base level's update; a level hidden while the story was skipped
    // shows again once the skipping has ended.
    void tick(int dt) override;

    // The base level's story start, unchanged.
    void startStory(bool animated, bool hideGui) override;
    // "intro_title_end" starts the scripted animation
    // "intro_enter_hospital2"; then every trigger goes on to the base level,
    // whose answer this is.
    bool handleTrigger(const Kesh::utf8string& name, const Kesh::LuaVar& params) override;

    // The level's Lua "onLevelInitialized"; then, while story animations
    // are being skipped, the level hides.
    void notifyInitialized();

    // The room's variant: "roomNames" gives the room's episode d (its key;
    // 0 when the room is not listed), and the variant is the profile's day
    // in that episode, 10 for an earlier episode and 1 for a later one.
    // room + "_" + variant joins the level's names (used by the objects'
    // "showExceptions"), once. Nothing without a profile or for d = 0.
    void addRoomVariantName();
    // The hero, unless the base load found one: the character named by the
    // setup's "gameplayCharacterId" (default "hero"; when empty, the Lua
    // global "heroId"), else the one the level's "resolveActor" gives.
    void findHero(const Kesh::LuaVar& table);
    // The area the profile queued, at once; the first area instead when the
    // profile queued an arrow at an object of the room or no area of it.
    void showStartArea();
    // Ends the hero's walks, jumps to the first area and queues it as the
    // profile's roaming position; nothing for a level without areas.
    void goToFirstArea();
    // Unless the profile queued a story animation (or there is no profile
    // or resident): the resident walks to the level's resident spot and
    // then plays its default animation, facing left when the spot lies
    // right of the window's middle and right otherwise.
    void walkResidentIn();

    // Whether the application is skipping story animations (the engine's
    // Lua function "isSkipping"; false without it).
    static bool isStorySkipping();

    static void registerLuaClass(Kesh::LuaState* state);
};
