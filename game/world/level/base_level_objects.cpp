// Finding the level's objects in its game layer, creating objects and areas
// from descriptions, upgrade values on named targets, and the small
// services scripts use with objects: a random point in a mask, a target's
// world position and a tuned value.

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/world/characters/target.h"
#include "game/world/level/area.h"
#include "game/world/level/base_level.h"
#include "game/world/level/whole_numbers.h"
#include "geometry/random.h"
#include "resources/mask.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/object_factory.h"

using namespace Kesh;

namespace {

// The game layer's nodes in search order (a node before its children,
// obsolete nodes skipped with their subtrees) until accept answers true;
// that node, or null.
GameNode* searchLayer(GameNode* layer, bool recursive, const std::function<bool(GameNode*)>& accept) {
    // A null layer finds nothing. Without recursion only the layer's direct children are tried, in
    // sibling order.
    if (!layer) return nullptr;
    if (!recursive) {
        for (GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling())
            if (!child->isObsolete() && accept(child)) return child;
        return nullptr;
    }
    // The callback answers 1 for a match, 2 to skip an obsolete node together with its subtree,
    // and 0 to go on. The layer itself always gets 0, so only its descendants can be returned.
    return GameNode::findNodeIf(layer, [&](GameNode* node) {
        if (node == layer) return 0;
        if (node->isObsolete()) return 2;
        return accept(node) ? 1 : 0;
    });
}

bool isObject(GameNode* node) { return dynamic_cast<Object*>(node) != nullptr; }

bool isCharacter(GameNode* node) {
    auto* object = dynamic_cast<Object*>(node);
    return object && object->isCharacter();
}

bool isSpriteExt(GameNode* node) { return dynamic_cast<SpriteExt*>(node) != nullptr; }

// A new Lua array of the tables of every node of the game layer that the
// test accepts.
LuaVar tablesOf(LuaState* state, GameNode* layer, bool (*test)(GameNode*)) {
    LuaVar array = LuaVar::none(state).newTable();
    // The callback always answers false, so the search never stops early. It visits every node
    // that isn't obsolete and appends each accepted one.
    searchLayer(layer, true, [&](GameNode* node) {
        if (test(node)) array.append(node->getLuaTable());
        return false;
    });
    return array;
}

}  // namespace

GameNode* BaseLevel::findNode(const utf8string& name, bool recursive) {
    return searchLayer(gameLayer_.get(), recursive, [&](GameNode* node) { return node->getName() == name; });
}

Object* BaseLevel::findObject(const utf8string& name, bool recursive) {
    // The static_cast holds because the test accepts only nodes that dynamic_cast to Object.
    // findCharacter relies on the same check through isCharacter.
    return static_cast<Object*>(searchLayer(gameLayer_.get(), recursive, [&](GameNode* node) {
        return node->getName() == name && isObject(node);
    }));
}

Object* BaseLevel::findCharacter(const utf8string& name, bool recursive) {
    return static_cast<Object*>(searchLayer(gameLayer_.get(), recursive, [&](GameNode* node) {
        return node->getName() == name && isCharacter(node);
    }));
}

LuaVar BaseLevel::getSpriteExts() { return tablesOf(getLuaState(), gameLayer_.get(), isSpriteExt); }
LuaVar BaseLevel::getObjects() { return tablesOf(getLuaState(), gameLayer_.get(), isObject); }
LuaVar BaseLevel::getCharacters() { return tablesOf(getLuaState(), gameLayer_.get(), isCharacter); }

// Areas live only in areas_, outside the node tree. The first area with the name wins, and null
// comes back when none has it.
std::shared_ptr<Area> BaseLevel::findArea(const utf8string& name) {
    for (const auto& area : areas_)
        if (area && area->getName() == name) return area;
    return nullptr;
}

SmartPtr<SpriteExt> BaseLevel::createObject(const LuaVar& description, const utf8string& name) {
    Application* app = Application::instance;
    if (!app || !app->getObjectFactory()) return SmartPtr<SpriteExt>();
    ObjectFactory& factory = *app->getObjectFactory();
    // An "Area" description makes a shared Area, named and kept in areas_. The empty result tells
    // the caller there is no sprite to place. A failed factory call or a missing factory also
    // gives an empty result.
    if (description.isTable() && description.get("class") == "Area") {
        if (auto area = std::dynamic_pointer_cast<Area>(factory.createSharedFromTable(description))) {
            area->setName(name);
            areas_.pushBack(area);
        }
        return SmartPtr<SpriteExt>();
    }
    SmartPtr<SpriteExt> sprite = factory.createFromTable<SpriteExt>(description);
    if (sprite) sprite->setName(name);
    return sprite;
}

SpriteExt* BaseLevel::addToGameLayer(const SmartPtr<SpriteExt>& sprite) {
    if (!gameLayer_ || !sprite) return sprite.get();
    gameLayer_->addChild(sprite.get());
    // A shadow is added through the same function, so its own shadow would be added too. The
    // position is updated only once both are in the layer. With no game layer, or a null sprite,
    // the sprite is simply handed back.
    if (SpriteExt* shadow = sprite->getShadowSprite()) addToGameLayer(SmartPtr<SpriteExt>(shadow));
    sprite->updateShadowPosition();
    return sprite.get();
}

std::vector<SpriteExt*> BaseLevel::collectGroupMembers(const utf8string& group) {
    std::vector<SpriteExt*> members;
    searchLayer(gameLayer_.get(), true, [&](GameNode* node) {
        auto* sprite = dynamic_cast<SpriteExt*>(node);
        // A member is any SpriteExt anywhere in the game layer whose Lua field "upgradeGroup"
        // equals the group name.
        if (sprite && (*sprite)["upgradeGroup"] == group) members.push_back(sprite);
        return false;
    });
    return members;
}

LuaVar BaseLevel::getPointInMask(const utf8string& maskName) {
    Application* app = Application::instance;
    std::shared_ptr<Mask> mask;
    if (app && app->getResourceManager()) mask = app->getResourceManager()->getMask(maskName);
    if (!mask) return LuaVar::none(getLuaState());
    return pointInMask(*mask, getLuaState());
}

LuaVar BaseLevel::pointInMask(const Mask& mask, LuaState* state) {
    const int width = mask.getWidth();
    // The first frame's height; a mask that claims no frames has one.
    const int height = mask.getHeight() / std::max(1, mask.getFrameCount());
    Random& random = Random::game();
    // Up to 1000 random tries. Only a BitMask with a nonzero value at the point can succeed, so
    // any other kind always ends in nil. A zero width or height pins that coordinate to 0.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int x = width > 0 ? random.nextInt(0, width) : 0;
        const int y = height > 0 ? random.nextInt(0, height) : 0;
        if (mask.getKind() == Mask::BitMask && mask.valueAt(x, y) != 0) {
            LuaVar point = LuaVar::none(state).newTable();
            point["x"].assignNumber(x);
            point["y"].assignNumber(y);
            return point;
        }
    }
    return LuaVar::none(state);
}

std::optional<PointF> BaseLevel::findTargetPosition(const LuaVar& target) { return Target(target).getPosition(); }

// Static and called in the dot form; the table is made in the target's own Lua state.
LuaVar BaseLevel::targetToWorldPos(const LuaVar& target) {
    const PointF position = Target(target).getPosition();
    LuaVar table = LuaVar::none(target.getState()).newTable();
    table["x"].assignNumber(position.x);
    table["y"].assignNumber(position.y);
    return table;
}

int BaseLevel::wholeDifficultyValue(const utf8string& name, float defaultValue) {
    const float value = getDifficultyValue(name, nullptr, defaultValue);
    // The note is keyed by "whole " plus the name. A value of 3e9, for instance, exceeds
    // 2147483648 and is noted, while the converted whole number is still returned.
    const int whole = WholeNumbers::fromNumber(value);
    // The largest int is no float: 2^31 is its nearest.
    if (std::fabs(double(value)) > 2147483648.0)
        notes_.noteOnce("whole " + name.bytes(), "the value \"" + name + "\" is " + LevelNotes::describe(value) +
                                                     ", beyond the whole numbers the game counts; " +
                                                     LevelNotes::describe(whole) + " is used");
    return whole;
}

// A string is the name, with default 0 and no object. A table gives the name at [1], a numeric
// default at [2] and a SpriteExt at [3]; {"heroWalkSpeed", 2} uses 2 as the default. Any other
// type looks up an empty name.
float BaseLevel::calcValue(const LuaVar& arg) {
    utf8string name;
    float defaultValue = 0;
    LuaObject* object = nullptr;
    if (arg.isString()) {
        name = arg.toString();
    } else if (arg.isTable()) {
        arg.getString(1, name);
        const LuaVar given = arg.get(2);
        if (given.isNumber()) defaultValue = static_cast<float>(given.toNumber());
        SpriteExt* sprite = nullptr;
        if (arg.get(3).getCppObject(sprite)) object = sprite;
    }
    return getDifficultyValue(name, object, defaultValue);
}

// Truncation drops the fraction, so a computed 2.9 gives 2.
int BaseLevel::calcValueI(const LuaVar& arg) { return static_cast<int>(LuaSafe::truncateToInt(calcValue(arg))); }
