#pragma once
// AppServices: what the game's libraries ask of the game's application,
// which sits above them all (it registers their classes and opens the first
// scene): the quit request and the story-skip flag. The game's application
// implements it; while another application runs (an engine test's), none
// is found and the requests do nothing.

#include "script/application.h"

class AppServices {
public:
    virtual ~AppServices() = default;

    // The player asks to quit (a question first, outside the splash).
    virtual void showQuitMessage() = 0;
    // A quit request made while the scenes changed waits for the scene to
    // come, which asks it again once it is activated.
    virtual bool isQuitWaitingForScene() const { return false; }
    // Stores the story-skip flag and answers its previous value.
    virtual bool setSkipping(bool value) = 0;
    // The story-skip flag: set while story animations are being skipped.
    virtual bool isSkipping() const = 0;

    // The running application as these services; null without one or when
    // it is not the game's.
    static AppServices* current() { return dynamic_cast<AppServices*>(Kesh::Application::instance); }
};
