#pragma once
// Minigame: Lua class "Minigame" on "DialogEx", created by that name
// through the game's class registry: the dialog that hosts one minigame.
//
// The minigame itself is a node of a Lua class the scripts define (the
// "game"); create builds its description from the scripts' tables and has
// the current scene make the container, whose setup creates and installs
// the game. The container's play (time limit, score, hearts) is not built
// yet: it shows the game and closes as a dialog does. While it is shown it
// counts as open on the level that was current when it showed: the level's
// play layers stand still until its last minigame is hidden, closed or
// gone.

#include "core/object_model.h"
#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class BaseLevel;

namespace Kesh {
class Sprite;
}

class Minigame : public DialogEx {
public:
    Minigame();
    ~Minigame() override;

    // A container for the minigame `name` in the current scene (a running
    // transition's target), listed there but not shown. The game's
    // description is the container class's "gameDefaults" with the
    // parameters (may be nil) and one of the minigame's "variations" merged
    // in: its tutorial variation while the profile has not finished the
    // tutorial (properties.hasSeenMinigamesTutorial[name]; never for
    // "Boss"; a boolean ALWAYS_MINIGAME_TUTORIAL decides instead), else one
    // chosen by "chance" (randomFromWeightedTable). The container class is
    // the minigame's "containerClass" (default "Minigame"), its setup its
    // class's "containerDefaults". Null, with the reason on the debug
    // output and no dialog left in the scene, when the scripts define no
    // class of that name, there is no current scene, or what the scene
    // makes is no Minigame with a game.
    static Kesh::SmartPtr<Minigame> create(const Kesh::utf8string& name, const Kesh::LuaVar& parameters);

    // The dialog's setup, then the game made from the setup's "gameDesc"
    // (or the sprite that table belongs to) and installed. A container made
    // as another one's game gets no game of its own.
    void setup(const Kesh::LuaVar& table) override;
    // Makes the node the game: drawn before the child "tutorial" (else the
    // container's last child), its "minigame" the container, its "midX"
    // half its width, its "onShow" called. Null leaves no game.
    void installGame(Kesh::Sprite* game);

    Kesh::Sprite* getGame() const { return game_.get(); }
    const Kesh::utf8string& getClassName() const { return className_; }
    // -1 without a tutorial; 1 and above while the tutorial runs.
    int getTutorialState() const { return tutorialState_; }
    void setTutorialState(int state) { tutorialState_ = state; }

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;
    void onHide() override;
    void onClose() override;

private:
    // No longer open on the level that counted it.
    void leaveLevel();

    Kesh::SmartPtr<Kesh::Sprite> game_;
    Kesh::WeakRef<BaseLevel> countedIn_;
    Kesh::utf8string className_;
    int tutorialState_ = -1;
};
