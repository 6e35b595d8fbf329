#pragma once
// The game's application on a test's game folder, for the scene tests: a
// new scene made from its blueprint becomes current, as the scene
// manager's next update makes it.

#include <gtest/gtest.h>

#include "application/startup_fixture.h"
#include "game/app/game_app.h"
#include "game/progress/player.h"
#include "scenes/scene_manager.h"

template <typename SceneClass>
class SceneVisitFixture : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    Kesh::SceneManager& scenes() { return *app().getSceneManager(); }
    Player& player() { return *getCurrentPlayer(); }
    // The new scene of that blueprint once current; null (a failure) when
    // it is not of the class.
    SceneClass* visit(const char* blueprint) {
        Kesh::Scene* scene = scenes().createScene(blueprint, Kesh::utf8string());
        scenes().setNextScene(scene);
        scenes().update(0);
        auto* current = dynamic_cast<SceneClass*>(scenes().getCurrentScene());
        if (!current) ADD_FAILURE() << "the scene \"" << blueprint << "\" did not open";
        return current;
    }
};
