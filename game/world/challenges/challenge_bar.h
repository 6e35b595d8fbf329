#pragma once
// ChallengeBar: the part of the shift's interface that shows the challenge
// (Lua class "ChallengeBar" on "Sprite", created by that name through the
// game's class registry; the level's node "challenge_bar"). So far: its
// label "text" and its sprite "icon" (children found anywhere below it),
// whether it is open (its Lua "isOpen"), how long it stays open and whether
// it is held open, and its state.

#include "script/object_factory.h"
#include "sprites/sprite.h"

namespace Kesh {
class Label;
}

class ChallengeBar : public Kesh::Sprite {
public:
    ChallengeBar();
    static void registerLuaClass(Kesh::LuaState* state);
    // Opens or closes the drawer: Lua "isOpen", the time it stays open
    // (autoCloseMs when opening, 0 when closing) and whether it is held
    // open. A held-open bar is not closed by a press in the level.
    void setOpen(bool open, int autoCloseMs, bool holdOpen);
    bool isOpen();
    int getAutoCloseTime() const { return autoCloseMs_; }
    bool isHeldOpen() const { return holdOpen_; }
    void setState(int state) { state_ = state; }
    int getState() const { return state_; }
    // The label "text" shows the text.
    void setText(const Kesh::utf8string& text);
    // The sprite "icon" shows the image of that name (none when there is no
    // such image).
    void setIconImage(const Kesh::utf8string& name);
    // The alert "alert:game" with its glow "alert_glow:game" (named
    // "alert" and "alert_glow") comes onto the bar: it fades in over
    // durationMs, the glow blinks that many times, then it fades out over
    // durationMs and goes. It runs under the current level's animations
    // (shown at once and kept without a level).
    void showAlert(int blinks, int durationMs);
    int getLastAlertBlinks() const { return lastAlertBlinks_; }
    int getLastAlertDuration() const { return lastAlertDuration_; }

private:
    int autoCloseMs_ = 0;
    bool holdOpen_ = false;
    int state_ = 0;
    int lastAlertBlinks_ = 0;
    int lastAlertDuration_ = 0;
};
