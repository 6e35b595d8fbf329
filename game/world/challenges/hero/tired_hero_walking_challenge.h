#pragma once
// TiredHeroWalkingChallenge: walking tires the heroine. Her fatigue (0 to 1)
// rises by "inc" a second while she walks and falls by "drop" a second
// while she stands ("incTired" and "dropTired" while she is tired; 1.0
// each). Full fatigue while walking makes her tired: her Lua "walkSpeed"
// becomes "walkSpeed" (300), she looks "tired" and walks on that way, the
// floater "TIRED_HERO" rises over her and the challenge bar turns red and
// blinks; standing until the fatigue is gone brings back her own speed
// (her "walkSpeed" value when the shift began), her look and the bar. The
// goal is 10000 and the bar shows the fatigue. Won by the shift's first
// star, or at the shift's end with the fatigue full. A level without a
// heroine tires nobody.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TiredHeroWalkingChallenge : public Challenge {
public:
    static constexpr int kGoal = 10000;
    static constexpr int kBlinkPeriod = 100;

    TiredHeroWalkingChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void update(int dt) override;
    bool isScoreGoalReached(int) override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }

    bool isTired() const { return tired_; }
    float getFatigue() const { return fatigue_; }
    int getNormalSpeed() const { return normalSpeed_; }

private:
    void becomeTired(Object* hero);
    void recover(Object* hero);

    bool tired_ = false;
    float fatigue_ = 0;
    float drop_ = 1.0f, inc_ = 1.0f, dropTired_ = 1.0f, incTired_ = 1.0f;
    int tiredSpeed_ = 300;
    int normalSpeed_ = 0;
};
