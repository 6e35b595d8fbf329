#pragma once
// ChallengeBar: the part of the shift's interface that shows the challenge
// (Lua class "ChallengeBar" on "Sprite", created by that name through the
// game's class registry; the level's node "challenge_bar", also the Lua
// global "challengeBar"). Its parts are nodes anywhere below it, each
// passed over when missing: the drawer, a button "slider" that slides open
// to show the challenge's description (the label "text") and icon (the
// sprite "icon") and closes again by itself; a button "circle" that opens
// and closes it (a click on the open drawer closes it too); the progress
// fill (the ThresholdSprite "bar", moved into the gutter) inside its track
// (the sprite "gutter"), with divider brackets between the goal's units
// spread over an arc; a red blinking warning; and short alerts with a glow.
//
// It reads the challenge's progress from the current shift level's manager
// (with none it shows nothing of it) and is driven by the level and by the
// challenge's warning. It is unseen (alpha 0) until show, and shown once
// (its tag 1). From its Lua table: "openX" and "closedX" (the drawer's x
// open and closed), "radius" and "arc" (the brackets' circle round the
// gutter's origin and the angle they spread over, in radians, centred on
// its top); it keeps whether it is open in "isOpen". Its Lua property
// "icon" reads the icon's image and sets it by name; "iconName" reads the
// name the icon was last set by ("challenge_checkmark:game" once the
// challenge is met, "challenge_lost:game" once it is lost; empty while it
// shows the challenge's own picture).

#include <memory>

#include "core/kesh_vector.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

namespace Kesh {
class Button;
class Image;
class Label;
}  // namespace Kesh
class ThresholdSprite;

class ChallengeBar : public Kesh::Sprite {
public:
    // The name of the warning's blinking group.
    static constexpr const char* kBlinkName = "ChallengeBarBlink";
    // The most dividers the brackets show (a goal of 31).
    static constexpr int kMaxBrackets = 30;

    ChallengeBar();
    ~ChallengeBar() override;
    static void registerLuaClass(Kesh::LuaState* state);
    // The sprite's keys; then the parts are found, the fill goes into the
    // gutter, the circle and the drawer toggle the drawer on a click, the
    // bar is refreshed and made unseen. Its buttons take no clicks until
    // it is shown.
    void setup(const Kesh::LuaVar& table) override;

    // Fades the bar in (and the drawer after it) and lets the circle take
    // clicks, the first time; refreshes.
    virtual void show();
    bool isShown() const { return getTag() == 1; }

    // Opens or closes the drawer: it takes clicks only while open, Lua
    // "isOpen", it slides to "openX" or "closedX" over 400 ms, the time it
    // stays open (autoCloseMs when opening, 0 when closing) and whether it
    // is held open against a press in the level.
    void setOpen(bool open, int autoCloseMs, bool holdOpen);
    // Opens it for 3 s, or closes it.
    void toggleOpen();
    bool isOpen();
    int getAutoCloseTime() const { return autoCloseMs_; }
    bool isHeldOpen() const { return holdOpen_; }
    // The drawer's time open runs down (it closes at its end), then refresh.
    void tick(int dt) override;

    // The label "text" shows the text.
    void setText(const Kesh::utf8string& text);
    // The sprite "icon" shows the image of that name (none when there is no
    // such image), or the image given.
    void setIconImage(const Kesh::utf8string& name);
    void setIcon(const std::shared_ptr<Kesh::Image>& image);
    const Kesh::utf8string& getIconName() const { return iconName_; }
    // The image the fill reveals.
    void setFillImage(const Kesh::utf8string& name);
    // The warning: the fill blinks with the period (one group, whatever
    // came before), or stops blinking and shows again.
    void startBlink(int period);
    void stopBlink();
    // The alert "alert:game" with its glow "alert_glow:game" (named "alert"
    // and "alert_glow") comes onto the bar: it fades in over durationMs,
    // the glow blinks that many times (at least once), then it fades out
    // over durationMs and goes. It runs under the current level's
    // animations (shown at once and kept without a level).
    void showAlert(int blinks, int durationMs);
    int getLastAlertBlinks() const { return lastAlertBlinks_; }
    int getLastAlertDuration() const { return lastAlertDuration_; }

    // Shows the challenge's progress: the fill and gutter only for a
    // challenge that shows the bar, the fill up to the progress, a bracket
    // between each two of the goal's units (up to kMaxBrackets; those
    // reached lie full under the fill).
    void refresh();

    Kesh::Button* getSlider() const { return slider_.get(); }
    Kesh::Button* getCircle() const { return circle_.get(); }
    Kesh::Label* getTextLabel() const { return text_.get(); }
    Kesh::Sprite* getIcon() const { return icon_.get(); }
    Kesh::Sprite* getGutter() const { return gutter_.get(); }
    ThresholdSprite* getFill() const { return fill_.get(); }
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getBrackets() const { return brackets_; }

private:
    float number(const char* key);

    Kesh::SmartPtr<Kesh::Button> slider_;
    Kesh::SmartPtr<Kesh::Button> circle_;
    Kesh::SmartPtr<Kesh::Label> text_;
    Kesh::SmartPtr<Kesh::Sprite> icon_;
    Kesh::utf8string iconName_;
    Kesh::SmartPtr<Kesh::Sprite> gutter_;
    Kesh::SmartPtr<ThresholdSprite> fill_;
    int autoCloseMs_ = 0;
    bool holdOpen_ = false;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> brackets_;
    int lastAlertBlinks_ = 0;
    int lastAlertDuration_ = 0;
};
