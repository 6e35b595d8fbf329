#pragma once
// BaseLevel: Lua class "BaseLevel" on "Sprite".

#include <unordered_map>
#include <unordered_set>

#include "core/utf8string.h"
#include "nodes/input_listener.h"
#include "sprites/level_services.h"
#include "sprites/sprite.h"

namespace Kesh {
class LuaObject;
}

class Animation;

class BaseLevel : public Kesh::Sprite, public Kesh::iInputListener, public LevelServices {
public:
    BaseLevel();
    // The sprite's setup, then the input flags.
    void setup(const Kesh::LuaVar& table) override;
    static void registerLuaClass(Kesh::LuaState* state);

    Kesh::GameNode* getGameLayer() override { return nullptr; }
    bool isStoryMode() override { return false; }

    // === difficulty values, image tables, appearance configuration and
    // introductions (base_level_values.cpp, base_level_images.cpp) ===============
public:
    //
    // A tuned number by name: the base value (the object's "values", the
    // object's own field of that name, the level's "values"; first found),
    // times the factors of the object's "valueMultipliers",
    // "timedValueMultipliers" and "upgradeMultipliers" and the level's
    // "valueMultipliers" and "upgradeMultipliers", plus the summands of the
    // same "...Adders" tables. Every entry found passes through the level
    // script's "getDifficultyValue" (an entry it cannot turn into a number
    // counts as 0); without a base, defaultValue is the base, untouched by
    // the script. All in 32-bit floats.
    float getDifficultyValue(const Kesh::utf8string& name, Kesh::LuaObject* object, float defaultValue) override;

    // Takes the names of every resource of every section from the resource
    // manager (a name ending in "=layer" without that ending, and into the
    // overlay map); nothing without a resource manager.
    void buildImageTables();
    // Whether the section held the image when the tables were built.
    bool hasImageInSection(const Kesh::utf8string& name, const Kesh::utf8string& section) override;
    Kesh::utf8string getLayerImage(const Kesh::utf8string& name) override;
    const std::unordered_map<Kesh::utf8string, Kesh::utf8string>& getLayerImageMap() const { return layerImageMap_; }

    // The level script's "appearanceConfig"[animation name]: "sound" as
    // text; "holdCycleDuration" in ms, a number rounded (halves to even) or
    // a random pick from a {minimum, maximum} table, within 0 .. 2^31 - 1
    // (NaN and anything else give 0); "shouldPlayInStoryMode", true unless
    // false. Missing tables are created empty.
    Kesh::utf8string appearanceSound(const Animation& animation) override;
    int holdCycleDuration(const Animation& animation) override;
    bool shouldPlayInStoryMode(const Animation& animation) override;

    // Whether the current player has reached the episode and shift that the
    // level script's "introductions"[name] gives ("ep", "shift"); true
    // without a player or without such an entry.
    bool isIntroductionReached(const Kesh::utf8string& name);

protected:
    using ImageNameTable = std::unordered_map<Kesh::utf8string, std::unordered_set<Kesh::utf8string>>;
    // Every name of every section, and the names a lookup has confirmed.
    ImageNameTable sectionImageNames_;
    ImageNameTable imageNames_;
    // Image name -> its overlay's full resource name ("name=layer").
    std::unordered_map<Kesh::utf8string, Kesh::utf8string> layerImageMap_;
    // === end of difficulty values and image tables ===================================
};
