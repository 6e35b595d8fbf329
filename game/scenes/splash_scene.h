#pragma once
// SplashScene: the first scene of every run, Lua class "SplashScene" on
// "SceneEx". On black it shows the branding images one after another, each
// fading in, staying and fading out, with its subtitle image when there is
// one; a profile's first start (or a store without profiles) sees only the
// story image, without the theme music. Then it asks for a player name when
// there is no profile, and leaves: to the intro ("roam") on a profile's
// first start, else to the map ("map") with its overlay. The Lua globals
// "splashFadeTime" and "splashDisplayTime" (milliseconds) set the timing.

#include "core/kesh_vector.h"
#include "game/scenes/scene_ex.h"
#include "script/object_factory.h"

class Player;

class SplashScene : public SceneEx {
public:
    static constexpr int kDefaultDisplayTime = 1600;
    static constexpr int kDefaultFadeTime = 1000;

    SplashScene();

    // Once the sequence is over: the name dialog ("new_player") when there
    // is no profile, else leaving.
    void tick(int dt) override;
    // "new_player" (the name dialog made a profile): leaving.
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // Keeps the image and its subtitle, as one, about the window's middle,
    // scaled to its width.
    void layout() override;

    // The next branding image that can be shown, on a new animation of the
    // scene that calls this again when the image has gone.
    void showNextSplash();
    // Makes the intro or the map the next scene.
    void leaveSplash();

    bool isSequenceDone() const { return sequenceDone_; }
    bool isLeavePending() const { return leavePending_; }
    int getDisplayTime() const { return displayTime_; }
    int getFadeTime() const { return fadeTime_; }
    const Kesh::KeshVector<Kesh::utf8string>& getPendingImages() const { return pendingImages_; }

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    // Reads the timing, starts the theme music for the full sequence and
    // shows the first image.
    void onFirstActivate() override;

private:
    // The current profile when it starts for the first time (at episode 1,
    // shift 1, without having seen the intro), else null.
    static Player* firstStartPlayer();
    // The image of the path as a stand-alone resource, loaded; null when the
    // file is missing or does not load.
    static std::shared_ptr<Kesh::Image> loadImage(const Kesh::utf8string& path);

    bool sequenceDone_ = false;
    bool leavePending_ = true;
    int displayTime_ = kDefaultDisplayTime;
    int fadeTime_ = kDefaultFadeTime;
    Kesh::KeshVector<Kesh::utf8string> pendingImages_;
};
