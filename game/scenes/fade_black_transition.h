#pragma once
// Kesh::FadeBlackTransition: the transition between the game's scenes. It
// fades a black cover (the transition itself, window-sized) over the
// screen (the target's pictures decoded on a worker meanwhile, see
// SceneEx::decodeAhead), tears the source scene down behind it, can show a loading label
// ("LOADING_LABEL", with running dots) and sprite ("LOADING_SPRITE") for a
// while (each frame of it a step of the target's getting ready, see
// SceneEx::prepareStep), frees the loaded images, masks and music streams
// (unless "unload" is false), shows the target under the cover (where it
// does its heavy loading) and fades the cover away before handing the
// target over.
// Lua class "FadeBlackTransition" on "SceneTransition"; setup keys "time",
// "showDelay" and "showTime" (milliseconds).

#include "scenes/scene_transition.h"
#include "script/object_factory.h"

namespace Kesh {

class Label;

class FadeBlackTransition : public SceneTransition {
public:
    enum Phase { Covering = 0, Covered = 1, Revealing = 2 };

    FadeBlackTransition();

    // The transition's setup, then "time", "showDelay" and "showTime".
    void setup(const LuaVar& table) override;
    // While covering, keeps the source visible; while covered, has the
    // target (a SceneEx) take a step of its getting ready until it has none
    // left, runs the label's delay and time, then reveals.
    void tick(int dt) override;

    // The cover has become opaque: the source loses its children and image
    // and is hidden.
    virtual void onCovered();
    // Unloads, shows the target and fades the cover away; the target takes
    // over when the fade has ended.
    virtual void reveal();

    int getPhase() const { return phase_; }
    int getTime() const { return time_; }
    int getShowDelay() const { return showDelay_; }
    int getShowTime() const { return showTime_; }
    Label* getLoadingLabel() const { return loadingLabel_.lock().get(); }

    static void registerLuaClass(LuaState* state);

protected:
    // Starts the cover's fade-in and takes the loading label and sprite.
    void onActivated() override;

private:
    // A fade of node to alpha over ms on a new animation of the transition,
    // then done (when given).
    void fade(GameNode* node, float alpha, int ms, std::function<void()> done = nullptr);
    Sprite* loadingSprite() const;
    // Unloads every loaded resource of that kind, in every section.
    template <typename Kind>
    static void unloadAll();

    WeakRef<Label> loadingLabel_;
    int showDelay_ = 1000;
    int showTime_ = 1500;
    int time_ = 1000;
    int phase_ = Covering;
    // The target has nothing left to get ready.
    bool targetReady_ = false;
};

}  // namespace Kesh
