#pragma once
// LevelUpgrades: a level's upgrades and variations, a part of the level
// (BaseLevel forwards its interface here). The level builds each object in
// the variation that matches what the player bought in its shop group,
// applies the value lists of the bought upgrades, and answers the shop's
// questions about its groups. Its own state is the level's names, which
// the show rules' exceptions name.

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "script/lua_var.h"

class BaseLevel;
class SpriteExt;

class LevelUpgrades {
public:
    explicit LevelUpgrades(BaseLevel& level) : level_(level) {}
    LevelUpgrades(const LevelUpgrades&) = delete;
    LevelUpgrades& operator=(const LevelUpgrades&) = delete;

    // The names the level goes by (its script's bare name, a roaming room's
    // section), each once.
    const Kesh::KeshVector<Kesh::utf8string>& getLevelNames() const { return levelNames_; }
    void addLevelName(const Kesh::utf8string& name);

    // Whether a variation shows in this kind of level ("showInRoaming" or
    // "showInGameplay" not false) and here ("defaultShow", inverted for the
    // level names in "showExceptions"). Only the boolean false counts as
    // false.
    bool passesShowRules(const Kesh::LuaVar& variation);
    // Makes the object of a description in the variation that matches the
    // player's record of its upgrade group (default 4, the selection 2, a
    // flagged default 1), or from the description's own class; calls its
    // "onCreate", adds it to the game layer, calls its "onLink" and the
    // level's "onObjectCreated". Null when nothing is made.
    SpriteExt* add(const Kesh::LuaVar& description);
    // Places a made object in the level: its "onCreate" (a level object's),
    // the game layer, its "onLink", then the level's "onObjectCreated" with
    // the variation.
    void place(const Kesh::SmartPtr<SpriteExt>& object, const Kesh::LuaVar& variation);
    // The level's "onObjectCreated"(level, object, variation), when it is
    // a true value.
    void tellObjectCreated(SpriteExt& object, const Kesh::LuaVar& variation);

    // Writes a new value into a Lua table field from its old one and a given
    // value.
    using ValueCombiner = void (*)(Kesh::LuaTableRef target, const Kesh::LuaVar& value);
    // target * value (value as a number, 0 when it is none); value alone
    // when target holds no number.
    static void multiplyInto(Kesh::LuaTableRef target, const Kesh::LuaVar& value);
    // A value that is no number is stored as it is; a number is added to a
    // number target and stored alone otherwise.
    static void addInto(Kesh::LuaTableRef target, const Kesh::LuaVar& value);
    // The value lists of every bought upgrade of the shop description, into
    // the level's tables or their target objects.
    void applyModifiers();
    void applyValueList(const Kesh::utf8string& group, const Kesh::LuaVar& entry, const Kesh::utf8string& key,
                        ValueCombiner combine);
    // For the hero ("hero"), the group's members ("self") or the sprite the
    // level script's "resolveSprite" gives for target: sprite[key][id] =
    // combiner(sprite[key][id], value), making sprite[key] a table first.
    void applyValue(const Kesh::utf8string& group, const Kesh::utf8string& target, const Kesh::utf8string& key,
                    const Kesh::LuaVar& id, const Kesh::LuaVar& value, ValueCombiner combiner);
    // Whether the shop offers the group from the player's shift on.
    bool isGroupUnlocked(const Kesh::utf8string& group);
    // The first choice of the group beyond the player's, the last one when
    // none is beyond, empty when that is the one already chosen.
    Kesh::utf8string getNextSelection(const Kesh::utf8string& group);

private:
    BaseLevel& level_;
    Kesh::KeshVector<Kesh::utf8string> levelNames_;
};
