#pragma once
// QXTrophyManager: the eighteen trophies of a profile. It measures a
// trophy's progress on the current profile (its records, statistics and,
// for the full house, the running shift) and awards the trophy when its goal
// is reached; an award is kept as the profile's upgrade record of the
// trophy's id ("trophy" and the type + 1) and shows the award popup, which
// slides in from the left over every scene (qx_trophy_popup.cpp). A check
// that awards saves the profiles.
// Lua class "QXTrophyManager" (a root class), created by that name through
// the game's class registry; scripts reach it as the profile's
// "trophyManager": "getGoal"(type), "awardTrophy"(type, showPopup),
// "checkTrophyGoalReached"(type) (a check that awards; the progress).

#include <array>
#include <memory>

#include "core/object_model.h"
#include "core/utf8string.h"
#include "nodes/task.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

namespace Kesh {
class GameNode;
class Modifier;
}
class Trophy;

class QXTrophyManager : public Kesh::BaseObject, public Kesh::LuaObject, public Kesh::iTask {
public:
    static constexpr int kTrophyCount = 18;
    // Episode 3 to 6 finished, every challenge, every shop item.
    static constexpr int kEpisode3Trophy = 0;
    static constexpr int kChallengesTrophy = 1;
    static constexpr int kEpisode4Trophy = 2;
    static constexpr int kEpisode5Trophy = 3;
    static constexpr int kShopTrophy = 4;
    static constexpr int kQuickTreatmentTrophy = 5;
    static constexpr int kCarriedProductTrophy = 6;
    static constexpr int kEpisode6Trophy = 7;
    static constexpr int kMinigamesTrophy = 8;
    static constexpr int kEntertainingTrophy = 9;
    static constexpr int kEpisode2Trophy = 10;
    static constexpr int kEpisode1Trophy = 11;
    static constexpr int kWalkingTrophy = 12;
    static constexpr int kThirdStarsTrophy = 13;
    // Every work station and the checkout desk occupied at once.
    static constexpr int kFullHouseTrophy = 14;
    static constexpr int kMouseTrophy = 15;
    static constexpr int kPresentsTrophy = 16;
    static constexpr int kAllTrophiesTrophy = 17;
    // What the level-done dialog checks after a won shift, in this order.
    static const std::array<int, 9> kLevelDoneChecks;

    QXTrophyManager();
    ~QXTrophyManager() override;

    // "trophy" followed by type + 1.
    static Kesh::utf8string trophyId(int type);
    // The record of a type; null outside 0..17.
    const std::shared_ptr<Trophy>& getTrophy(int type) const;
    // The goal of a type; 0 outside 0..17. Every shop item's goal is the
    // count of the items of the global "shopDesc" (its tables' entries).
    int getGoal(int type) const;
    // The progress of a type on the current profile (-1 outside 0..17);
    // with award, the trophy is awarded with its popup when the progress
    // reaches a goal above 0, and a new award saves the profiles (a failed
    // save is named on the debug output; the award is saved the next time).
    int checkTrophyProgress(int type, bool award);
    // Awards the trophy to the current profile, with its popup over the
    // scene graph's root when asked; false when it was awarded already or
    // there is no such trophy or no profile.
    bool awardTrophy(int type, bool showPopup);
    bool isAwarded(int type) const;
    // Every work station under the current level's game layer and the
    // shift's checkout desk hold someone: 1, else 0 (also without a level
    // or, on a shift level, without a desk).
    static int measureFullHouse();

    // The award popup of the type under the parent: a box with the
    // trophy's picture, title and description that slides in from the left,
    // stays two seconds and slides out, after the popups before it.
    void showAwardPopup(int type, Kesh::GameNode* parent);
    // The animation group of the latest popup.
    const std::shared_ptr<Kesh::Modifier>& getPopupChain() const { return popupChain_; }

    static void registerLuaClass(Kesh::LuaState* state);

private:
    std::array<std::shared_ptr<Trophy>, kTrophyCount> trophies_;
    std::shared_ptr<Kesh::Modifier> popupChain_;
};
