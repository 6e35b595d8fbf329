#pragma once
// DialogEx: the game's dialog base, Lua class "DialogEx" on "Dialog",
// created by that name through the game's class registry. Closing it takes
// it out of its scene at once.

#include "scenes/dialog.h"
#include "script/object_factory.h"

namespace Kesh {
class Scene;
}

class DialogEx : public Kesh::Dialog {
public:
    DialogEx();
    // The dialog's close, then out of the scene.
    void close() override;
    // Out of whichever scene lists it (the one shown, or a transition's
    // target), without the dialog's close.
    void removeFromScene() override;
    // The application's scene manager; null without one.
    static Kesh::SceneManager* appSceneManager();
    // The scene the application's scene manager shows; null without one.
    static Kesh::Scene* appCurrentScene();
    // Takes the dialog out of whichever scene lists it: the one shown, or a
    // transition's target.
    static void removeFromItsScene(Kesh::Dialog* dialog);
    static void registerLuaClass(Kesh::LuaState* state);
};
