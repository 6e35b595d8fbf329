#pragma once
// DiamondScene: the room in which the player spends diamonds (the profile's
// "challenge_token" count) on presents. A RoamingScene that always loads
// the room "diamond_scene", whose level holds the thirteen presents
// "diamond1" to "diamond13" (DiamondObject). Clicking an affordable present
// selects it and asks "BUY_PRESENT"; yes buys it: the price is taken, the
// present is recorded in the profile, replaced by its bought form (the
// level makes the entry of the same name in its "objects" again, now in the
// variation of the bought upgrade) with a short animation, and the profiles
// are saved. When all thirteen are bought the room shows
// its "all_clear" node. The command "map" leads back to the episode map.
// Lua class "DiamondScene" on "RoamingScene", created by that name through
// the game's class registry (the scene blueprint "diamond").
//
// Nodes it looks for: "diamonds" (a label with the count), "diamonds_info"
// and "all_clear" among its descendants; "diamonds_info" and "map" in the
// level's HUD. A missing node, or a bought form that makes no present, is
// passed over with a line on the debug output.

#include "core/object_model.h"
#include "game/scenes/diamond_object.h"
#include "game/scenes/roaming_scene.h"
#include "script/object_factory.h"

namespace Kesh {
class Dialog;
}

class DiamondScene : public RoamingScene, public iPresentShop {
public:
    static constexpr int kPresentCount = 13;
    static constexpr const char* kRoom = "diamond_scene";
    static constexpr const char* kQuestion = "BUY_PRESENT";

    DiamondScene();

    // Only "map": leaves for the episode map.
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // The dialog's layout, then the HUD's "diamonds_info" scaled to the
    // window's width and its "map" at the right edge; "all_clear" centred.
    void layout() override;

    // Highlights the present and asks whether to buy it. A question that
    // goes away without a purchase unselects the present again.
    void selectPresent(DiamondObject* present) override;
    // The answer yes: closes the dialog, then buys present index unless it
    // is bought already or the diamonds no longer cover its price.
    void buyPresent(Kesh::Dialog* dialog, int index);

    DiamondObject* getSelectedPresent() const {
        return selectedPresent_.alive() ? selectedPresent_.getUnchecked() : nullptr;
    }
    // The live present of that number in the level; null when none.
    DiamondObject* findPresent(int index) const;

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    // Queues the room, loads it, then sets up the count and the offers.
    void onFirstActivate() override;

private:
    void showCount();
    // Hides "diamonds_info" and shows "all_clear" once every present is
    // bought.
    void showAllClearWhenDone();
    // The present's bought form: the level adds the first entry of its
    // "objects" with the present's name again; null (with a line on the
    // debug output) when that makes no present.
    DiamondObject* makeBoughtForm(DiamondObject* present);
    void animatePurchase(DiamondObject* oldPresent, DiamondObject* newPresent);
    // A descendant of that name and class, or null with a debug line.
    template <typename T>
    T* requireNode(Kesh::GameNode* root, const char* name) const;

    Kesh::WeakRef<DiamondObject> selectedPresent_;
};
