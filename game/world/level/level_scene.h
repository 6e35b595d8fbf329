#pragma once
// What the shift level asks of the scenes and dialogs above it. The game's
// scenes and dialogs live in libraries above the levels and implement
// these; the level reaches them through the current scene and the dialogs
// it makes by blueprint name.

#include <memory>

#include "script/lua_var.h"

class EndLevelInfo;

// The scene that shows the shift level.
class LevelScene {
public:
    virtual ~LevelScene();
    // Plays the shift (episode, shift) next.
    virtual void startShift(int episode, int shift) = 0;
    // Leaves for the episode map, through the map's own transition or the
    // default one.
    virtual void goToMap(bool useMapTransition) = 0;
    // The scene manager's current scene (the target scene while a
    // transition runs) when it is one of these; null otherwise.
    static LevelScene* current();
};

// The level-done dialog: shows the results of a finished shift.
class LevelResultsDialog {
public:
    virtual ~LevelResultsDialog();
    virtual void setResults(const std::shared_ptr<EndLevelInfo>& results) = 0;
};

// The dialog that introduces something the next shift unlocks.
class LevelUnlockDialog {
public:
    virtual ~LevelUnlockDialog();
    // Sets the dialog up from an entry of the level's "introductions".
    virtual void setUpFromEntry(const Kesh::LuaVar& entry) = 0;
};

// The shop's item dialog: offers and sells a choice of one upgrade group.
class LevelShopItemDialog {
public:
    virtual ~LevelShopItemDialog();
    // The group offered; set before the dialog is shown.
    virtual void setUpgradeGroup(const Kesh::utf8string& group) = 0;
};
