#pragma once
// The minigame container's suites: the dialogs' application with the
// container, level objects and patients registered too.

#include "game/dialogs/dialogs_fixture.h"
#include "game/minigames/minigame.h"
#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/objects/object.h"
#include "sprites/label.h"
#include "sprites/sprite.h"
#include "widgets/button.h"

namespace MinigameTests {

class MinigameApp : public DialogsTest::App {
public:
    using App::App;
    void registerFactories() override {
        App::registerFactories();
        objectFactory->registerNode<Minigame>("Minigame");
        objectFactory->registerNode<Object>("Object");
        objectFactory->registerNode<Character>("Character");
        objectFactory->registerNode<Patient>("Patient");
    }
};

}  // namespace MinigameTests
