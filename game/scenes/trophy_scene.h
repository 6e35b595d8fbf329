#pragma once
// TrophyScene: the trophy room, Lua class "TrophyScene" on "SceneEx",
// created by that name through the game's class registry (the scene
// blueprint "trophies"). Each of the eighteen trophies is a sprite under
// the node "bg", made from the entries of the scene's "objects" (entry k
// shows trophy type k; entries beyond the eighteenth are left out): its
// name + ":trophy" once awarded, its name + "_locked:trophy" before.
// Trophies awarded since the last visit are revealed one after another
// with a burst of particles. Pointing at a trophy (or pressing on it)
// highlights it with an additive copy and shows its title and description
// in "box_header" and "box_text". The button "back" leads to the episode
// map.

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/scenes/scene_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
class Label;
class Sprite;
}  // namespace Kesh

class TrophyScene : public SceneEx {
public:
    TrophyScene();

    // The scene's setup, then the "back" button is found.
    void setup(const Kesh::LuaVar& table) override;
    // Places "bg", "back", "bar", "box_header" and "box_text" for the
    // window's width (the art is laid out for 2048 units): the bar along
    // the bottom with the texts on it and "back" at its right end, the
    // trophies' rows in the middle of the room above it; a missing node is
    // passed over.
    void layout() override;
    // Highlights the trophy under the pointer (the one of highest hover
    // priority; among equals the later); whether a trophy is under it.
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    // As a move to the same point; the press is not consumed.
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    // Consumed.
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;

    // Fades the highlight of the shown trophy out and that of index in.
    void highlightTrophy(int index);
    // Shows the title and description of trophy index (index -1: none).
    void showTrophyInfo(int index);

    int getShownIndex() const { return shownIndex_; }
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getTrophySprites() const { return trophySprites_; }
    const Kesh::KeshVector<int>& getHoverPriorities() const { return hoverPriority_; }

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    // Builds the room (see above) and saves the profiles.
    void onShow() override;

private:
    void buildTrophies();
    // The trophy under the point, or -1.
    int trophyAt(float x, float y) const;
    // The description of a trophy with its goal and the player's progress.
    Kesh::utf8string description(int type) const;

    Kesh::SmartPtr<Kesh::Button> backButton_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> trophySprites_;
    Kesh::KeshVector<int> hoverPriority_;
    // No trophy is shown at first.
    int shownIndex_ = -1;
    Kesh::SmartPtr<Kesh::Label> boxHeader_;
    Kesh::SmartPtr<Kesh::Label> boxText_;
};
