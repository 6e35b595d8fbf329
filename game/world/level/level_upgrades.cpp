/*
 * Builds the level's objects in the variation that matches the player's upgrade record, applies
 * the value lists of bought upgrades to Lua tables, and answers the shop's questions about its
 * groups. All player state is read through LevelProfile::current(); without a profile, a group
 * counts as at its default with state 0 and no shop. add picks a variation, has the level create
 * the object and hands it to place, which runs its Lua callbacks around adding it to the game
 * layer. applyModifiers passes each bought entry's "valueMultipliers" and "valueAdders" through
 * applyValueList and applyValue with multiplyInto or addInto as the combiner.
 */
#include "game/world/level/level_upgrades.h"

#include <lua.hpp>
#include <vector>

#include "application/player_manager.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "script/application.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// A value counts as false here only when it is the boolean false.
bool isFalse(const LuaVar& value) { return value.isBoolean() && !value.toBool(); }

// Any value that is not a string, nil included, gives the fallback, which defaults to the empty
// string.
utf8string stringOr(const LuaVar& value, const utf8string& fallback = utf8string()) {
    return value.isString() ? value.toString() : fallback;
}

// An empty selection (the record without a profile) and "default" both count as the default
// choice.
bool isDefaultChoice(const utf8string& choice) { return choice.empty() || choice == "default"; }

// The first code point of a text, 0 for an empty one.
uint32_t firstCodePoint(const utf8string& text) {
    if (text.empty()) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    if (s[0] < 0x80) return s[0];
    // The lead byte gives the number of continuation bytes: 3 from 0xF0, 2 from 0xE0, 1 otherwise.
    int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : 1;
    // The mask keeps only the lead byte's payload bits; for "é" (C3 A9) it is 0x1F, giving 3, then
    // (3 << 6) | 0x29 = 0xE9.
    uint32_t code = s[0] & (0x3F >> extra);
    // The loop stops at the terminating zero, so a cut-off sequence never reads past the text.
    for (int i = 1; i <= extra && s[i]; ++i) code = (code << 6) | (s[i] & 0x3F);
    return code;
}

// The upgrade record of a group as the level reads it: without a profile
// the group stands at its default, nothing bought, nothing flagged.
struct Record {
    utf8string selection;
    bool flag = false;
};

Record recordOf(const utf8string& group) {
    Record record;
    if (LevelProfile* profile = LevelProfile::current()) {
        record.selection = profile->getUpgradeSelection(group);
        record.flag = profile->getUpgradeFlag(group);
    }
    return record;
}

// 0 without a profile, which applyModifiers treats as not bought.
int stateOf(const utf8string& group, const utf8string& variation) {
    LevelProfile* profile = LevelProfile::current();
    return profile ? profile->getUpgradeState(group, variation) : 0;
}

// Nil without a profile; every caller checks for a table and falls back to its default answer.
LuaVar currentShopDesc() {
    LevelProfile* profile = LevelProfile::current();
    return profile ? profile->getCurrentShopDesc() : LuaVar();
}

}  // namespace

void LevelUpgrades::addLevelName(const utf8string& name) {
    // Linear lookup keeps each name once, in the order first added.
    if (levelNames_.indexOf(name) < 0) levelNames_.pushBack(name);
}

bool LevelUpgrades::passesShowRules(const LuaVar& variation) {
    // Only an explicit boolean false hides the variation; a missing key lets it pass.
    if (isFalse(variation[level_.isRoaming() ? "showInRoaming" : "showInGameplay"])) return false;
    const bool show = !isFalse(variation["defaultShow"]);
    const LuaVar exceptions = variation["showExceptions"];
    // Example: "defaultShow" missing (show) and "showExceptions" listing a name in levelNames_
    // gives false; the first listed name that matches decides.
    if (exceptions.isTable())
        for (auto it = exceptions.begin(); !it.atEnd(); ++it)
            if (levelNames_.contains(it.value.toString())) return !show;
    return show;
}

SpriteExt* LevelUpgrades::add(const LuaVar& description) {
    if (!description.isTable()) return nullptr;
    const utf8string name = stringOr(description["name"]);

    // The variation: the best priority wins, ties keep the earlier one. The
    // record of at most one group is read.
    bool haveRecord = false;
    Record record;
    utf8string recordGroup;
    // Starts true, so before any group record is read a default-choice variation already earns
    // priority 4.
    bool groupAtDefault = true;
    LuaVar chosen;
    utf8string chosenGroup;
    int best = 0;
    const LuaVar variations = description["variations"];
    if (variations.isTable()) {
        for (auto it = variations.begin(); !it.atEnd(); ++it) {
            const LuaVar v = it.value;
            // Skipped variations never read the record, so the record comes from the first
            // variation that passes these checks and names a group.
            if (!v.isTable() || !v["class"].isString() || !passesShowRules(v)) continue;
            utf8string group;
            if (!haveRecord) {
                group = stringOr(v["upgradeGroup"]);
                if (!group.empty()) {
                    // A "choice_" group skips the whole variation and leaves the record unread for
                    // a later one.
                    if (group.startsWith("choice_")) continue;
                    record = recordOf(group);
                    recordGroup = group;
                    haveRecord = true;
                    groupAtDefault = isDefaultChoice(record.selection);
                }
            }
            const utf8string choice = stringOr(v["upgradeChoice"]);
            const bool isDefault = isDefaultChoice(choice);
            int priority = 0;
            // Example: record selection "gold", unflagged; a default variation gets no priority
            // and is skipped, while a "gold" variation gets 2 and is chosen; with an empty
            // selection the default variation gets 4 instead.
            if (groupAtDefault && isDefault)
                priority = 4;
            else if (haveRecord && record.selection == choice)
                priority = 2;
            else if (haveRecord && isDefault && record.flag)
                priority = 1;
            else
                continue;
            // The nil check takes the first variation that passes; after that a variation must
            // beat the best priority strictly, so ties keep the earlier one.
            if (chosen.isNil() || priority > best) {
                chosen = v;
                best = priority;
                // Empty unless this variation is the one that read the record.
                chosenGroup = group;
            }
        }
    }

    SmartPtr<SpriteExt> object;
    if (chosen.isTable() && chosen["class"].isString()) {
        // An explicit false "createItem" on the chosen variation yields no object at all; the
        // description's own class is not tried.
        if (isFalse(chosen["createItem"])) return nullptr;
        if (!chosenGroup.empty())
            chosen["showBoughtEffect"].assignNumber(stateOf(chosenGroup, recordOf(chosenGroup).selection));
        object = level_.createObject(chosen, name);
    }
    // Used when no variation qualified or building the chosen one failed.
    if (!object && description["class"].isString()) object = level_.createObject(description, name);
    if (!object) return nullptr;

    // The record's selection, possibly empty, goes on as the "choice" appearance whenever a record
    // was read, even for an object built from the description.
    if (haveRecord) object->setAppearance("choice", record.selection, 1024);
    place(object, chosen);
    return object.get();
}

void LevelUpgrades::place(const SmartPtr<SpriteExt>& object, const LuaVar& chosen) {
    // Only an Object with a Lua table gets the callbacks; "onCreate" runs before it is in the game
    // layer and "onLink" after.
    const bool levelObject = dynamic_cast<Object*>(object.get()) && object->getLuaTable().isTable();
    if (levelObject) object->luaMember("onCreate").callMethodIfCallable();
    level_.addToGameLayer(object);
    if (levelObject) object->luaMember("onLink").callMethodIfCallable();
    tellObjectCreated(*object, chosen);
}

void LevelUpgrades::tellObjectCreated(SpriteExt& object, const LuaVar& variation) {
    const LuaVar onObjectCreated = level_["onObjectCreated"];
    // The isTrue check rejects nil and false before the callable check.
    if (!onObjectCreated.isTrue() || !onObjectCreated.isCallable()) return;
    const LuaVar levelTable = level_.getLuaTable();
    lua_State* L = levelTable.interpreter();
    // base is the stack height before the function and its three arguments (level table, object
    // table, variation) are pushed; callWithPushedArgs receives it with the count.
    const int base = lua_gettop(L);
    onObjectCreated.pushOn(L);
    levelTable.pushOn(L);
    object.getLuaTable().pushOn(L);
    variation.pushOn(L);
    onObjectCreated.callWithPushedArgs(3, base);
}

void LevelUpgrades::multiplyInto(LuaTableRef target, const LuaVar& value) {
    const double factor = value.toNumber();
    // Example: target 10 and value 1.5 store 15; a target with no number stores 1.5.
    target.assignNumber(target.isNumber() ? target.toNumber() * factor : factor);
}

void LevelUpgrades::addInto(LuaTableRef target, const LuaVar& value) {
    // A value that is no number replaces the target outright.
    if (!value.isNumber()) {
        target = value;
        return;
    }
    const double summand = value.toNumber();
    // Example: target 3 and value 2 store 5.
    target.assignNumber(target.isNumber() ? target.toNumber() + summand : summand);
}

void LevelUpgrades::applyModifiers() {
    const LuaVar shop = currentShopDesc();
    if (!shop.isTable()) return;
    for (auto it = shop.begin(); !it.atEnd(); ++it) {
        const LuaVar entry = it.value;
        if (!entry.isTable()) continue;
        const utf8string group = entry["upgradeGroup"].toString();
        // A state below 2 counts as not bought.
        if (stateOf(group, recordOf(group).selection) < 2) continue;
        // Multipliers go before adders, so an entry with both on one id turns 10 with factor 2 and
        // summand 5 into 25.
        applyValueList(group, entry, "valueMultipliers", &LevelUpgrades::multiplyInto);
        applyValueList(group, entry, "valueAdders", &LevelUpgrades::addInto);
    }
}

void LevelUpgrades::applyValueList(const utf8string& group, const LuaVar& entry, const utf8string& key,
                                   ValueCombiner combine) {
    const LuaVar list = entry[key.c_str()];
    if (!list.isTable()) return;
    const bool entryDone = entry["objectDone"].isTrue();
    for (auto it = list.begin(); !it.atEnd(); ++it) {
        const LuaVar item = it.value;
        if (!item.isTable()) continue;
        const LuaVar value = item["value"];
        LuaVar id = item["id"];
        // Without a true "id" the item's key in the list is used, e.g. 1 for the first item of an
        // array.
        if (!id.isTrue()) id = it.key;
        const LuaVar targets = item["object"];
        // Object targets are combined once for the item, which is then marked with "objectDone".
        if (!entryDone && targets.isTable()) {
            for (auto t = targets.begin(); !t.atEnd(); ++t)
                applyValue(group, t.value.toString(), key, id, value, combine);
            item["objectDone"] = true;
        } else if (!entryDone && targets.isString()) {
            applyValue(group, targets.toString(), key, id, value, combine);
            item["objectDone"] = true;
        } else if (level_.getLuaTable().isTable()) {
            LuaTableRef field = level_[key.c_str()];
            // A level field that is not a table is replaced by a new empty one.
            if (!field.toLuaVar().isTable()) field = level_.getLuaTable().newTable();
            combine(LuaTableRef(field.toLuaVar(), id), value);
        }
    }
}

void LevelUpgrades::applyValue(const utf8string& group, const utf8string& target, const utf8string& key,
                               const LuaVar& id, const LuaVar& value, ValueCombiner combiner) {
    if (!combiner) return;
    std::vector<SpriteExt*> sprites;
    if (target == "hero") {
        // "hero" reaches nothing when the level has no hero.
        if (level_.getHero()) sprites.push_back(level_.getHero());
    } else if (target == "self") {
        sprites = level_.collectGroupMembers(group);
    } else {
        // Any other name goes through the level script's "resolveSprite"; a result that is no C++
        // sprite reaches nothing.
        LuaVar resolved = level_["resolveSprite"].callMethodIfCallable(LuaVar(level_.getLuaState(), target));
        SpriteExt* sprite = nullptr;
        if (resolved.getCppObject(sprite) && sprite) sprites.push_back(sprite);
    }
    for (SpriteExt* sprite : sprites) {
        LuaTableRef field = (*sprite)[key.c_str()];
        field.ensureTable();
        const LuaVar table = field;
        // A field the script filled with something else takes no values.
        if (table.isTable()) combiner(LuaTableRef(table, id), value);
    }
}

bool LevelUpgrades::isGroupUnlocked(const utf8string& group) {
    const LuaVar shop = currentShopDesc();
    // Without a shop, and for a group the shop does not list, the group counts as unlocked.
    if (!shop.isTable()) return true;
    for (auto it = shop.begin(); !it.atEnd(); ++it) {
        const LuaVar entry = it.value;
        if (!entry.isTable() || entry["upgradeGroup"].toString() != group) continue;
        const LuaVar unlock = entry["levelUnlock"];
        if (!unlock.isNumber()) return true;
        LevelProfile* profile = LevelProfile::current();
        const int shift = profile ? profile->getShift() : 0;
        // The first entry of the group decides. Example: "levelUnlock" 3 locks the group at shift
        // 2 and opens it at shift 3; the cast drops fractions, so 2.9 opens at 2.
        return static_cast<long long>(unlock.toNumber()) <= shift;
    }
    return true;
}

utf8string LevelUpgrades::getNextSelection(const utf8string& group) {
    const LuaVar shop = currentShopDesc();
    const utf8string current = recordOf(group).selection;
    utf8string selection;
    if (shop.isTable()) {
        for (auto it = shop.begin(); !it.atEnd(); ++it) {
            const LuaVar entry = it.value;
            if (!entry.isTable() || entry["upgradeGroup"].toString() != group) continue;
            // An entry without a "selection" string reads as "upgrade" and is passed over.
            selection = stringOr(entry["selection"], "upgrade");
            if (selection == "upgrade") continue;
            // The walk stops at the first selection whose first code point comes after the current
            // one's, or at the first one at all when nothing is chosen. Example: current "b" and
            // entries "a", "c", "d" stop at "c"; current "d" runs on to "d".
            if (current.empty() || firstCodePoint(current) < firstCodePoint(selection)) break;
        }
    }
    // The answer is empty when the walk ends on the selection already chosen.
    return selection == current ? utf8string() : selection;
}
