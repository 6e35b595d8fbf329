#pragma once
// Gestures: Lua class "Gestures" on "DialogEx", created by that name
// through the game's class registry: the dialog in which the player acts
// out the hand movements of a treatment step. A work station makes one for
// a gesture step, shows it over itself and polls finished.
//
// The dialog's "gestures" is a list of descriptions, one gesture each,
// repeated "n" times (1 to 50: below 1 or no number is 1, more is 50,
// named once): a straight drag ("left", "right", "up", "down"), a U
// ("u"), a circle ("cw", "ccw"), a tap or a hold. A drag or U with a
// positive "value" is a rub: moving the dot along the path adds progress
// towards "t", which drains by 1 a millisecond. Taps add "value" to "t";
// a hold counts its milliseconds pressed towards "t". A repetition done
// counts down the counter, plays "stepCompleteSound" panned by the
// station's place, and reverses a drag's path; the last one moves on to
// the next description. When every gesture is done and the button is up,
// the dialog has finished (and stays so) and closes on its next tick: the
// patient gets a heart, and a second one with the floater
// "QUICK_GESTURE_BONUS" when everything took less than the quick window
// ("quickGestureDuration", 2000 ms through the difficulty) and the level
// has reached the introduction "quickBonusses".
//
// The dialog takes no pointer for itself (every point is outside it) and
// shows without the dialogs' sound, darkening and fade-in. Its visuals: the
// dot the player grabs (with its label), the arrows and circles of the
// gesture with their shadow twins 20 units behind, the ants that crawl
// along the path, the pulse rings that invite a press and the counter of
// repetitions left (right of the path, level with its top); they are laid
// out at the station's "gesturePos", scaled by "gestureScale" (0.7), the
// dot keeping its size on screen.

#include <utility>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/dialogs/dialog_ex.h"
#include "game/sprites/timer.h"
#include "game/world/stations/step_dialog.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "script/object_factory.h"

class Object;
class Patient;
class WorkStation;

namespace Kesh {
class Label;
class Sprite;
}

enum GestureKind : int { Clockwise = 0, CounterClockwise = 1, Drag = 2, Tap = 3, Hold = 4 };

class Gestures : public DialogEx, public StepDialog {
public:
    Gestures();
    ~Gestures() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // --- the flow -------------------------------------------------------------------------
    // DialogEx's setup, the fixed nodes (with shadows unless "shadow" is
    // false), the count of "gestures", the action sound and its interval,
    // the actor ("actor", else the level's heroine).
    void setup(const Kesh::LuaVar& table) override;
    // Placed at the station's (else its own) "gesturePos", scaled by
    // "gestureScale", centred; works with or without station, level and
    // parent.
    void layout() override;
    void tick(int dt) override;
    bool isInside(float x, float y) override;

    // Every gesture done and the button up; once true it stays true.
    bool finished() const { return finishedReached_ || (currentGesture_ > gestureCount_ && !pressed_); }
    // Switches to the description of that (1-based) index; past the last
    // one only clears the visuals.
    void currentGesture(int index);
    int getCurrentGesture() const { return currentGesture_; }
    int getGestureCount() const { return gestureCount_; }
    // Builds the current gesture; answers its quick window in ms.
    int startGesture();
    // Shows the fraction (fill, patient's frame); a change may play the
    // action sound.
    void setProgress(float fraction);
    void updateActorFrame(float fraction);
    void completeRepetition(bool resetDot);
    // The nearest point of the open path, the angle of its segment and its
    // fraction of the path's length (the earlier segment on a tie).
    struct PathPoint {
        Kesh::PointF point;
        float angle = 0;
        float fraction = 0;
    };
    PathPoint nearestPointOnPath(const Kesh::PointF& p) const;
    // The point at that fraction of the path's length, with its segment's
    // angle.
    std::pair<Kesh::PointF, float> pointAtFraction(float f) const;
    void rewardHeart(Patient* patient);
    // The step sound's pan for a station at screen x in a window that wide:
    // -0.85 at the left edge to 0.85 at the right; 0 without a width.
    static float stepSoundPan(float x, float width);

    // --- the visuals ------------------------------------------------------------------------
    Kesh::SmartPtr<Kesh::Sprite> createDot(bool shadow);
    Kesh::SmartPtr<Kesh::Sprite> createArrow(bool shadow, float length, bool doubleHeaded, float angle);
    Kesh::SmartPtr<Kesh::Sprite> createUArrow(bool shadow, float length, bool doubleHeaded, float angle);
    Kesh::SmartPtr<Kesh::Sprite> createCircle(bool shadow, bool fill, bool goal);
    // The circle gesture's ring, with an arrowhead showing the way round.
    Kesh::SmartPtr<Kesh::Sprite> createRing(bool shadow);
    Kesh::Sprite* addVisualPair(Kesh::Sprite* piece, Kesh::Sprite* twin);
    void syncShadows();
    void setAntCount(int n);

    // --- input ------------------------------------------------------------------------------
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;

    // --- state, for the station and the tests ------------------------------------------------
    void setStation(WorkStation* station);
    WorkStation* getStation() const;
    Object* getActor() const;
    GestureKind getKind() const { return kind_; }
    const Kesh::PolygonF& getPath() const { return path_; }
    float getGrabLimit() const { return grabLimit_; }
    int getRepeatsLeft() const { return repeatsLeft_; }
    float getProgress() const { return progress_; }
    float getValue() const { return value_; }
    int getTarget() const { return target_; }
    float getLastFraction() const { return lastFraction_; }
    float getStartAngle() const { return startAngle_; }
    bool isPressed() const { return pressed_; }
    bool isArmed() const { return armed_; }
    int getAntCount() const { return antCount_; }
    float getAntPhase() const { return antPhase_; }
    const Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>>& getAntPool() const { return antPool_; }
    const Timer& getQuickTimer() const { return quickTimer_; }
    Kesh::Sprite* getShadowLayer() const { return shadowLayer_.get(); }
    Kesh::Sprite* getTrackLayer() const { return trackLayer_.get(); }
    Kesh::Sprite* getDot() const { return dot_.get(); }
    Kesh::Sprite* getShadowDot() const { return shadowDot_.get(); }
    Kesh::Label* getCounterLabel() const { return counterLabel_.get(); }
    Kesh::Sprite* getGuide() const { return guide_.get(); }
    Kesh::Sprite* getFill() const { return fill_.get(); }

    // The work station's view of the gestures: over once finished; the
    // dialog gives its hearts itself.
    bool isStepPlayOver() const override { return finished(); }
    int getStepHearts() const override { return 0; }
    void linkStation(WorkStation* station) override { setStation(station); }

protected:
    void onShow() override;
    void onClose() override;

private:
    // The pointer in the space of the dot's parent.
    Kesh::PointF pointerAt(const Kesh::MouseMessageData* mouse);
    float distanceToDot(const Kesh::PointF& p) const;
    bool levelPaused() const;
    // progress over target; 1 when the target is not above 0.
    float progressFraction() const;
    // The dot's pressed (frame 1) or normal (frame 0) look, and the shadow
    // dot shown only with the normal one.
    void showDotLook(bool pressedLook);
    // The dot's image for the kind, the first ants into the track layer.
    void applyDotImage();
    // False for a shape the dialog does not know.
    bool buildShape(const Kesh::LuaVar& description, bool backAndForth);
    // From the current gesture on, the first whose shape the dialog knows:
    // the others are passed over (the first of them named on the debug
    // output), since no move could ever complete them.
    void skipUnknownShapes();
    void startDot();
    void placeAnts();
    void spawnPulseRing();
    void setCounterText();
    // The counter beside the path: right of its rightmost point (and the
    // dot there; a circle's ring), level with its top, so that it covers neither the dot's
    // label nor what lies under the shape's middle (a patient's hearts).
    void placeCounter();
    // The drags of each input handler.
    void moveAlongDrag(const Kesh::PointF& p);
    void moveAroundCircle(const Kesh::PointF& p);
    // How far round the circle a point lies from the start, in turns (0 to
    // 1) the gesture's way.
    float turnOf(const Kesh::PointF& p) const;
    // The actor or the station's patient at the frame of that fraction of
    // its current image.
    static void showFrameOf(Kesh::Sprite* sprite, float fraction);
    void playGestureAnimation(Object* who, const Kesh::utf8string& animation) const;
    void giveQuickBonus();

    Kesh::WeakRef<WorkStation> station_;
    Kesh::utf8string anim_;
    Kesh::utf8string animDirection_;
    Kesh::utf8string patientAnim_;
    int gestureCount_ = 0;
    int currentGesture_ = 1;
    int repeatsLeft_ = 1;
    float startAngle_ = 0;
    float progress_ = 0;
    float value_ = 0;
    int target_ = 0;
    float lastFraction_ = 0;
    // Where the pressed pointer last was round the circle, in turns; -1
    // while unknown.
    float pointerTurn_ = -1;
    float speedMultiplier_ = 1.0f;
    bool pressed_ = false;
    bool armed_ = true;
    bool amaf_ = false;
    bool finishedReached_ = false;
    bool unknownShape_ = false;
    bool unknownShapeSaid_ = false;
    int antCount_ = 0;
    float antPhase_ = 0;
    Kesh::utf8string actionSound_;
    Timer actionSoundTimer_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> antPool_;
    Kesh::SmartPtr<Kesh::Sprite> shadowLayer_, trackLayer_, dot_, shadowDot_, guide_, fill_;
    Kesh::SmartPtr<Kesh::Label> counterLabel_;
    Kesh::WeakRef<Object> actor_;
    GestureKind kind_ = Drag;
    Kesh::PolygonF path_;
    float grabLimit_ = 99999;
    int pulseCountdown_ = 0;
    Timer quickTimer_;
};
