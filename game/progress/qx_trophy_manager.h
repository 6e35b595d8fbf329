#pragma once
// QXTrophyManager: the trophies of a profile. It measures a trophy's
// progress on the current profile and awards the trophy when its goal is
// reached; an award is kept as the profile's upgrade record of the trophy's
// id ("trophy" and the type + 1). So far it measures the walking trophy
// (type 12) and the carried product (type 6: 1 once the player carried a
// product a patient asked for); the other types answer 0 and are not
// awarded here yet.
// Lua class "QXTrophyManager" (a root class), created by that name through
// the game's class registry.

#include "core/object_model.h"
#include "core/utf8string.h"
#include "nodes/task.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class QXTrophyManager : public Kesh::BaseObject, public Kesh::LuaObject, public Kesh::iTask {
public:
    static constexpr int kTrophyCount = 18;
    static constexpr int kQuickTreatmentTrophy = 5;
    static constexpr int kCarriedProductTrophy = 6;
    static constexpr int kEntertainingTrophy = 9;
    static constexpr int kWalkingTrophy = 12;
    static constexpr int kMouseTrophy = 15;

    QXTrophyManager();

    // "trophy" followed by type + 1.
    static Kesh::utf8string trophyId(int type);
    // The goal of a type; 0 outside 0..17.
    int getGoal(int type) const;
    // The progress of a type on the current profile (-1 outside 0..17);
    // with award, the trophy is awarded when the progress reaches the goal,
    // and a new award saves the profiles.
    int checkTrophyProgress(int type, bool award);
    // Awards the trophy to the current profile; false when it was awarded
    // already or there is no such trophy or no profile.
    bool awardTrophy(int type, bool showPopup);
    bool isAwarded(int type) const;

    static void registerLuaClass(Kesh::LuaState* state);
};
