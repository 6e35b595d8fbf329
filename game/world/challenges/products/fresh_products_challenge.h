#pragma once
// FreshProductsChallenge: products spoil on the default tray. Each product
// keeps its age on the tray in its Lua field "freshTimer" (ms, 0 when it is
// put on a tray); while the shift's clock runs, the products of the watched
// categories ("fresh", a list of the categories of the level's
// "productSettings"; every product when empty) age, and one older than the
// goal in seconds is thrown off the tray, which fails the challenge when
// its own "failOnProductOutOfTime" is true at that moment. The bar shows
// the seconds left for the oldest watched product (red below 0.3 of the
// goal). Won at the shift's end unless it failed; a level without a default
// tray spoils nothing.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class FreshProductsChallenge : public Challenge {
public:
    FreshProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onProductAddedToTray(Kesh::GameNode* product) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }

    const Kesh::KeshVector<Kesh::utf8string>& getCategories() const { return categories_; }

private:
    bool watches(const Kesh::utf8string& product) const;

    Kesh::KeshVector<Kesh::utf8string> categories_;
};
