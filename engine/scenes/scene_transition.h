#pragma once
// Kesh::SceneTransition: a scene played between two scenes. The manager
// makes it current with the scene it comes from (the source) and the one it
// leads to (the target); it is drawn above every scene while it runs and
// decides itself when the target takes over (switchToTarget). The base
// class never hands over: subclasses play an effect and call it.

#include "core/object_model.h"
#include "scenes/scene.h"

namespace Kesh {

class SceneTransition : public Scene {
public:
    explicit SceneTransition(SceneManager* manager = nullptr);
    ~SceneTransition() override;

    // The scene's setup, then the booleans "wait" and "unload".
    void setup(const LuaVar& table) override;
    // Weak references to both (either may be null).
    virtual void setScenes(Scene* source, Scene* target);
    // Makes the target the manager's next scene (nothing when it is gone).
    virtual void switchToTarget();

    SmartPtr<Scene> getSource() const { return source_.lock(); }
    SmartPtr<Scene> getTarget() const { return target_.lock(); }
    bool getWait() const { return wait_; }
    bool getUnload() const { return unload_; }

    // Registers "SceneTransition" on "Scene"; no members of its own.
    static void registerLuaClass(LuaState* state);

protected:
    // Once shown, the source stops taking input, so that nothing under the
    // running transition reacts to the player.
    void onShow() override;

    WeakRef<Scene> source_;
    WeakRef<Scene> target_;
    bool wait_ = true;
    bool unload_ = true;
};

}  // namespace Kesh
