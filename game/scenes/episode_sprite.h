#pragma once
// EpisodeSprite: the background of one episode's page on the map. Its tag is
// the episode number 1..6. Built once per visit of the map, it adds to its
// parent (the carousel page that holds it) the episode's fifteen days, the
// story buttons that replay story scenes, and the pins, in that order over
// itself, and keeps the days and pins so that the map reaches them by shift.
// Its background (a picture of the map's whole size) is decoded when the
// page is first drawn, or when the map asks for it ahead; until then the
// page has the map's whole size.
//
// build reads the Lua globals "roomNames" (the room of each episode) and
// "setups".day_button (the setup of every day and story button); of the
// map's Lua table "dayPositions"[episode][shift] (a point, optionally with
// a "stories" list of story entries), "pinPositions"[episode][shift] (the
// setup of a pin, whose "class" names a sprite class) and "blinkMod" (the
// blink that the days' glows join); of the current scene's Lua table
// "starPositions_Story" (three entries) and "starPositions_Challenge" (one),
// each entry {x, y, rotation}; and of its own Lua table the callbacks
// "onDayClick", "onStoryClick" and "onCheckedChanged". Missing data places
// things at (0, 0) or leaves them out; a pin or blink that cannot be used
// is left out with a line on the debug output.

#include "game/scenes/day_sprite.h"
#include "sprites/sprite.h"

namespace Kesh {
class ResourceManager;
}

class EpisodeSprite : public Kesh::Sprite {
public:
    static constexpr int kDays = 15;

    EpisodeSprite();
    ~EpisodeSprite() override;

    int getEpisode() const { return getTag(); }
    // The resource name of the episode's background ("background:" and its
    // room's name from the scripts' "roomNames", then "_map").
    static Kesh::utf8string backgroundName(int episode);
    // Asks for the fonts of the days' numbers to be loaded ahead
    // (ResourceManager::loadAhead).
    static void loadFontsAhead(Kesh::ResourceManager& resources);
    // Builds the page once it sits in its carousel page with its episode
    // number as tag; map is the map scene whose Lua table holds the map's
    // data.
    void build(Kesh::GameNode* map);
    // Sets the background of the page built, decoded now unless it has
    // been (or is held elsewhere); once a visit (a background that is not
    // listed stays missing).
    void showBackground();
    // Whether the page has been given its background since it was built.
    bool hasBackground() const { return !backgroundPending_; }
    // The background first, when the page has none yet.
    void draw(Kesh::Graphics* graphics) override;

    // The day or pin of the shift 1..15; null outside or when there is none.
    DaySprite* getDay(int shift) const;
    Kesh::Sprite* getPin(int shift) const;

private:
    // The story buttons of the day's "stories" list: locked until the
    // shift is unlocked (with "postLevel" = true: until it is completed).
    void addStoryButtons(int shift, const Kesh::LuaVar& stories, const Kesh::LuaVar& setup,
                         const Kesh::LuaVar& onClick, int unlockedEpisode, int unlockedShift);
    // The pin the setup describes, when it makes a sprite.
    void addPin(int shift, const Kesh::LuaVar& setup);

    bool backgroundPending_ = false;
    Kesh::SmartPtr<DaySprite> days_[kDays];
    Kesh::SmartPtr<Kesh::Sprite> pins_[kDays];
};
