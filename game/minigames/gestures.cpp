/*
 * Runs a dialog that takes the player through a script-given list of gestures: straight drags, a
 * U-shaped drag, taps, holds, and clockwise or counter-clockwise circles. It closes after the last
 * one. setup builds the fixed nodes and reads the table, layout places and scales the dialog, and
 * onShow starts the current gesture and the quick-bonus timer. For each gesture, startGesture
 * rebuilds the path, guide, ants and shadow twins. The mouse handlers and tick move the dot and
 * raise the progress, and setProgress passes that on to the fill, the actor's and patient's
 * animation frames and the action sound. completeRepetition counts down the repetitions and moves
 * on through currentGesture, which clears the old visuals; on close the station's patient gets a
 * heart, and a quick finish also earns a bonus.
 */
#include "game/minigames/gestures.h"

#include <algorithm>
#include <cmath>

#include "core/debug_output.h"
#include "game/sprites/pop_effects.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/challenges/challenge.h"
#include "game/world/characters/character.h"
#include "game/world/characters/health_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "geometry/floor_mod.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/script_globals.h"
#include "sprites/label.h"
#include "sprites/sprite.h"
#include "window/input_messages.h"

using Kesh::LuaVar;
using Kesh::PointF;
using Kesh::SmartPtr;
using Kesh::Sprite;
using Kesh::utf8string;

namespace {

// Single-precision pi and two pi, used for every angle of paths, ants and arrowheads.
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
// The circle's radius, and the ring around its centre the pointer must stay
// out of.
constexpr float kCircleRadius = 523;
// How far right of the path's rightmost point the counter stands, in
// screen units: clear of the dot, which keeps its size on the screen.
constexpr float kCounterGap = 80;
// Besides ignoring a pointer inside this radius, moveAroundCircle refuses any move whose straight
// line from the dot passes within it, and a press inside it records no starting turn.
constexpr float kCircleHole = 250;
// The distance that re-arms moves after a new gesture began under a held
// button.
constexpr float kRearmDistance = 100;
// Used when "gestureScale" is absent or unusable. The dot's picture is scaled by this over the
// real scale, so at any dialog scale the dot looks as it does at 0.7.
constexpr float kDefaultScale = 0.7f;
// Upper bound for setAntCount; the ant pool never grows past it.
constexpr int kMaxAnts = 10;
// While waiting for input, the dot sends out a pulse ring this often; kHeartGapMs is the delay
// between successive flying hearts.
constexpr int kPulseEveryMs = 800;
constexpr int kHeartGapMs = 450;
// The test of a circle move looks at a point every 50 units of the move,
// at most this many: a pointer far out in a tiny dialog would make
// millions.
constexpr int kMaxCircleSamples = 256;
// A circle let go this far round (of a full turn) counts as a full one.
constexpr float kCircleDoneAt = 0.95f;
// The level's layers the flying heart and the quick bonus's floater use.
constexpr int kHeartLayer = 6;
constexpr int kBonusLayer = 7;

// Null without an application, so every caller must cope with missing images and fonts.
Kesh::ResourceManager* resources() {
    Kesh::Application* app = Kesh::Application::instance;
    return app ? app->getResourceManager().get() : nullptr;
}

// For example, ("arrow", true) asks for "arrow_shadow:gestures"; null without a resource manager.
std::shared_ptr<Kesh::Image> gestureImage(const char* name, bool shadow) {
    Kesh::ResourceManager* r = resources();
    if (!r) return nullptr;
    return r->getImage(utf8string(std::string(name) + (shadow ? "_shadow" : "") + ":gestures"));
}

SmartPtr<Sprite> newSprite(std::shared_ptr<Kesh::Image> image, float x, float y, int anchorMode) {
    SmartPtr<Sprite> sprite(new Sprite(x, y, std::move(image)));
    sprite->setAnchorMode(anchorMode);
    return sprite;
}

// A number of the description that is finite, else the default.
float numberOf(const LuaVar& description, const char* key, float fallback) {
    const LuaVar value = description.isTable() ? description.get(key) : LuaVar();
    if (!value.isNumber()) return fallback;
    const double number = value.toNumber();
    return std::isfinite(number) ? float(number) : fallback;
}

// Goes through WholeNumbers::fromNumber; the fallback is used only when the key is absent or its
// value is not a number.
int wholeOf(const LuaVar& description, const char* key, int fallback) {
    const LuaVar value = description.isTable() ? description.get(key) : LuaVar();
    return value.isNumber() ? WholeNumbers::fromNumber(value.toNumber()) : fallback;
}

// The most repetitions of one gesture.
constexpr int kMaxRepeats = 50;

// A gesture's repetitions: its "n" from 1 to kMaxRepeats; absent is 1, a
// number below 1 or no number 1, a larger one kMaxRepeats, named once.
int repeatsOf(const LuaVar& description, int index) {
    const LuaVar value = description.isTable() ? description.get("n") : LuaVar();
    if (value.isNil()) return 1;
    const double n = value.isNumber() ? value.toNumber() : std::nan("");
    // For example, "n" = 2.7 passes and truncates to 2; 0.5 or a string (NaN fails both tests)
    // gives 1 with a message, and 80 gives 50. The first argument to outputDebugTextOnce holds the
    // index and the value, so each distinct bad value is reported once.
    if (n >= 1 && n <= kMaxRepeats) return int(n);
    const int used = n > kMaxRepeats ? kMaxRepeats : 1;
    Kesh::outputDebugTextOnce("gesture repeats " + std::to_string(index) + " " + LevelNotes::describe(value).bytes(),
                              utf8string::format("Gestures: gesture %d repeats \"n\" = %s times, not a whole number "
                                                 "from 1 to %d; %d is used.\n",
                                                 index, LevelNotes::describe(value).c_str(), kMaxRepeats, used));
    return used;
}

float length(const PointF& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Plays a sound once; nothing when there is none of that name.
void playOnce(const utf8string& name, float pan) {
    if (std::shared_ptr<Kesh::Sound> sound = Kesh::ModifierSound::findSound(name)) sound->play(1.0f, pan, 1.0f, false);
}

// The level's modifier root, else a new scene animation; null without
// either.
Kesh::ModifierPtr animationRoot() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (level && level->getAnimationRoot()) return level->getAnimationRoot();
    return Kesh::newSceneAnimation(utf8string());
}

}  // namespace

Gestures::Gestures() {
    setLuaClass("Gestures");
    // The dialog is a point: its children sit around its origin.
    setWidth(0);
    setHeight(0);
    // The path is an open polyline: pointAtFraction and nearestPointOnPath never join its last
    // point back to the first.
    path_.closed = false;
}

Gestures::~Gestures() = default;

void Gestures::setStation(WorkStation* station) { station_ = station; }
// Station and actor are weak references: both getters give null once the object is gone, so every
// use must check.
WorkStation* Gestures::getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }
Object* Gestures::getActor() const { return actor_.alive() ? actor_.getUnchecked() : nullptr; }

// --- setup and layout ---------------------------------------------------------------------------

void Gestures::setup(const LuaVar& table) {
    // The size is zeroed again after the base setup, keeping the dialog a point whatever that
    // setup gave it.
    DialogEx::setup(table);
    setWidth(0);
    setHeight(0);
    // The component layer parents every gesture visual and is the space the pointer is converted
    // into; it is attached here if the base setup left it without a parent.
    Kesh::GameNode* content = getComponentLayer();
    if (content && !content->getParent()) addChild(content);

    // The fixed nodes.
    trackLayer_ = new Sprite();
    dot_ = createDot(false);
    // Shadows are on unless the setup table's "shadow" is the boolean false; any other value, nil
    // included, keeps them.
    const bool shadows = !(table.isTable() && table.get("shadow").isBoolean() && !table.get("shadow").toBool());
    if (shadows) {
        // The shadow layer sits 20 units right and down, so a twin placed in it at its piece's
        // position is drawn offset as a drop shadow.
        shadowLayer_ = new Sprite(20, 20, nullptr);
        if (content) content->addChild(shadowLayer_.get());
        shadowDot_ = createDot(true);
        // "match" links the twin to the piece whose alpha, position, scale and rotation
        // syncShadows copies onto it each tick.
        shadowDot_->luaMember("match").assignObject(dot_.get());
    }
    counterLabel_ = new Kesh::Label(0, 0, resources() ? resources()->getFont("corbel:default") : nullptr);
    counterLabel_->setFontSize(100);
    counterLabel_->setLayerColor(Kesh::Color(1, 1, 1, 0), 0);
    counterLabel_->setLayerAlpha(1, 0);
    counterLabel_->setLayerColor(Kesh::Color(1, 0, 0, 0), 1);
    counterLabel_->setLayerAlpha(1, 1);
    counterLabel_->setAnchorMode(Kesh::AnchorCenter);
    counterLabel_->setVisible(false);
    if (content) {
        if (shadowDot_) content->addChild(shadowDot_.get());
        content->addChild(trackLayer_.get());
        content->addChild(dot_.get());
        content->addChild(counterLabel_.get());
    }

    const LuaVar gestures = luaMember("gestures");
    // Gestures are numbered from 1 to this length, and every range check on currentGesture_ uses
    // those bounds.
    gestureCount_ = gestures.isTable() ? gestures.length() : 0;
    const LuaVar sound = luaMember("actionSound");
    if (sound.isString()) actionSound_ = sound.toString();
    const LuaVar interval = table.isTable() ? table.get("actionSoundInterval") : LuaVar();
    // Advancing the timer by its whole duration leaves it expired. As a result, the first progress
    // change after a gesture starts plays the action sound at once rather than after an interval.
    if (interval.isNumber()) actionSoundTimer_.setDuration(WholeNumbers::fromNumber(interval.toNumber()));
    actionSoundTimer_.reset();
    actionSoundTimer_.update(std::max(actionSoundTimer_.getDuration(), 0));

    Object* actor = nullptr;
    const LuaVar given = table.isTable() ? table.get("actor") : LuaVar();
    Kesh::Interface* native = nullptr;
    // Falls back to the level's hero when "actor" is absent, false, or holds no native object. A
    // native object that is not an Object gives no actor at all.
    if (given.isTrue() && given.getCppObject(native) && native) {
        actor = dynamic_cast<Object*>(native);
    } else if (BaseLevel* level = BaseLevel::getCurrent()) {
        actor = level->getHero();
    }
    actor_ = actor;
}

void Gestures::layout() {
    // "gesturePos" is in the coordinates of level layer 0, or of the station's parent when there
    // is a station; a station's own "gesturePos" table replaces the dialog's.
    PointF p = PointF(luaMember("gesturePos"));
    Kesh::GameNode* reference = nullptr;
    if (BaseLevel* level = BaseLevel::getCurrent()) reference = level->getLayer(0);
    if (WorkStation* station = getStation()) {
        const LuaVar own = station->luaMember("gesturePos");
        if (own.isTable()) p = PointF(station->luaMember("gesturePos"));
        reference = station->getParent();
    }
    // The point is converted into the parent's space only when both nodes exist; otherwise it is
    // used unconverted.
    if (reference && getParent()) p = Kesh::GameNode::convertPoint(p, reference, getParent());
    setPosition(p);

    const LuaVar scale = luaMember("gestureScale");
    float s = scale.isNumber() ? float(scale.toNumber()) : kDefaultScale;
    // A scale that is no size would divide by 0 below and in every move.
    if (!(s > 0) || !std::isfinite(s)) s = kDefaultScale;
    setScaleX(s);
    setScaleY(s);
    // The dot keeps its on-screen size: at s = 1.4 its picture is scaled by 0.5, which brings it
    // back to what it is at 0.7.
    for (Sprite* dot : {dot_.get(), shadowDot_.get()}) {
        if (!dot) continue;
        if (auto* img = dot->getChild<Sprite>("img")) img->setScale(kDefaultScale / s);
    }
    setAnchorMode(Kesh::AnchorCenter);
}

// The dialog claims no area of its own; a press is judged only by its distance to the dot.
bool Gestures::isInside(float, float) { return false; }

// --- showing and the gestures -----------------------------------------------------------------

void Gestures::onShow() {
    // The reference keeps the dialog alive through this call, which runs level script via
    // startGesture.
    const SmartPtr<Gestures> hold(this);
    const int quick = startGesture();
    skipUnknownShapes();
    // The actor's idle animations are switched off during the gestures, and
    // "heroPlaysIdleAnimations" tells onClose to switch them back on.
    if (Object* actor = getActor(); actor && actor->getPlayIdleAnimations()) {
        luaMember("heroPlaysIdleAnimations") = true;
        actor->setPlayIdleAnimations(false);
    }
    // The quick timer starts once, with the value from the first startGesture here, and is not
    // restarted per gesture. Closing before it expires earns giveQuickBonus.
    quickTimer_.setDuration(quick);
    quickTimer_.reset();
    quickTimer_.setActive(true);
}

void Gestures::showDotLook(bool pressedLook) {
    // Frame 1 of the dot's picture is its pressed look; the shadow dot is hidden while the pressed
    // look is shown.
    if (auto* img = dot_ ? dot_->getChild<Sprite>("img") : nullptr) img->setFrame(pressedLook ? 1 : 0);
    if (shadowDot_) shadowDot_->setVisible(!pressedLook);
}

int Gestures::startGesture() {
    const SmartPtr<Gestures> hold(this);
    // currentGesture releases the shadow layer's children, the shadow dot among them, so the
    // shadow dot is put back each time a gesture starts.
    if (shadowDot_ && shadowLayer_ && shadowDot_->getParent() != shadowLayer_.get()) shadowLayer_->addChild(shadowDot_.get());
    const LuaVar gestures = luaMember("gestures");
    const LuaVar d = gestures.isTable() ? gestures.get(currentGesture_) : LuaVar();

    antPhase_ = 0;
    // A button still held from the previous gesture disarms moves until the pointer comes within
    // kRearmDistance of the dot, so a held drag does not run on into the next gesture.
    if (pressed_) armed_ = false;
    showDotLook(pressed_);
    if (dot_) dot_->setScale(1.0f);

    // Defaults come first, so a gesture whose description is not a table gets one repetition,
    // target 0 and no rub.
    progress_ = 0;
    repeatsLeft_ = 1;
    target_ = 0;
    value_ = 0;
    const utf8string shape = d.isTable() && d.get("shape").isString() ? d.get("shape").toString() : utf8string();
    repeatsLeft_ = repeatsOf(d, currentGesture_);
    // For "hold" the target is milliseconds held, since tick adds dt; the default of 1 completes
    // on the first pressed tick. For taps and rubs it is the amount their values must add up to.
    target_ = wholeOf(d, "t", shape == "hold" ? 1 : 0);
    // A negative value would take a tap or a rub away from its target for
    // good: it counts as none.
    value_ = std::max(numberOf(d, "value", 0), 0.0f);
    // Keys absent here keep their value from the previous gesture, as these members are not reset.
    if (d.isTable()) {
        if (d.get("anim").isString()) anim_ = d.get("anim").toString();
        if (d.get("animDirection").isString()) animDirection_ = d.get("animDirection").toString();
        if (d.get("patient").isString()) patientAnim_ = d.get("patient").toString();
        if (d.get("amaf").isBoolean()) amaf_ = d.get("amaf").toBool();
    }

    // The default is 2000 ms. When a level exists, its difficulty value "quickGestureDuration"
    // replaces it, with this as the fallback.
    int quick = wholeOf(d, "quickGestureDuration", 2000);
    BaseLevel* level = BaseLevel::getCurrent();
    if (level) quick = WholeNumbers::fromNumber(level->getDifficultyValue("quickGestureDuration", nullptr, float(quick)));
    luaMember("tapAnimationTimer") = LuaVar();
    if (level) {
        speedMultiplier_ = level->getDifficultyValue("gestureSpeedMultiplier", nullptr, 1.0f);
        // The multiplier scales only the per-tap or per-rub value, so 2 halves the tapping or
        // rubbing needed. A product that is not finite becomes 0, which means no progress.
        value_ *= speedMultiplier_;
        if (!std::isfinite(value_)) value_ = 0;
    }

    // Turns the character to "animDirection", or otherwise to the station's work direction, then
    // starts the animation; from then on updateActorFrame sets its frames by progress.
    if (Object* actor = getActor(); actor && !anim_.empty()) {
        if (auto* character = dynamic_cast<Character*>(actor)) {
            if (!animDirection_.empty())
                setDirectionByName(character, animDirection_);
            else if (WorkStation* station = getStation())
                setDirectionByName(character, station->getWorkDirection());
        }
        playGestureAnimation(actor, anim_);
    }
    if (WorkStation* station = getStation(); station && !patientAnim_.empty())
        if (auto* patient = dynamic_cast<Object*>(station->getOccupant(0))) playGestureAnimation(patient, patientAnim_);

    // A lastFraction_ of -1 makes setProgress(0) take effect even if the fraction was already 0.
    // Being negative, it also keeps that reset from playing the action sound.
    lastFraction_ = -1;
    setProgress(0);
    updateActorFrame(0);

    // Arrows get two heads when the path is walked both ways: the gesture is marked "double", it
    // repeats (drag paths reverse on each repetition), or it is a rub.
    const bool backAndForth = (d.isTable() && d.get("double").isTrue()) || repeatsLeft_ > 1 || value_ > 0;
    // "r" is in degrees, converted here to radians (pi / 180).
    startAngle_ = numberOf(d, "r", 0) * 0.017453292f;
    path_ = Kesh::PolygonF();
    path_.closed = false;
    // A shape buildShape does not know leaves unknownShape_ set, and callers then pass over it
    // through skipUnknownShapes.
    unknownShape_ = !buildShape(d, backAndForth);

    if (counterLabel_) {
        counterLabel_->setVisible(repeatsLeft_ > 1);
        if (repeatsLeft_ > 1) setCounterText();
        placeCounter();
    }
    applyDotImage();

    // The hook is called as a method of the level, with the dialog's table and the gesture number.
    if (level) {
        const LuaVar onStart = level->luaMember("onGestureStart");
        if (onStart.isCallable())
            level->luaMember("onGestureStart")
                .callMethodIfCallableWith({getLuaTable(), LuaVar(getLuaState(), currentGesture_)});
    }
    startDot();
    return quick;
}

void Gestures::playGestureAnimation(Object* who, const utf8string& animation) const {
    // The reference keeps the object alive through the animation call.
    const SmartPtr<Object> hold(who);
    who->playAnimationNamed(animation, 0, Animation::Stay, Animation::kDefaultFrameTime, false);
}

bool Gestures::buildShape(const LuaVar& d, bool backAndForth) {
    const utf8string shape = d.isTable() && d.get("shape").isString() ? d.get("shape").toString() : utf8string();
    Kesh::Label* label = dot_ ? dot_->getChild<Kesh::Label>("lbl") : nullptr;
    const bool rub = value_ > 0;
    // Straight drags are a 960-unit line through the origin ending in the named direction; screen
    // y grows downward, so "up" ends at y = -480. The angle turns the arrow the same way.
    struct Straight {
        const char* name;
        float x0, y0, x1, y1, angle;
    } straights[] = {
        {"left", 480, 0, -480, 0, kPi},
        {"right", -480, 0, 480, 0, 0},
        {"up", 0, 480, 0, -480, 3 * kPi / 2},
        {"down", 0, -480, 0, 480, kPi / 2},
    };
    // pair makes the piece and its shadow twin with one maker, places both through addVisualPair
    // and returns the piece; buildShape keeps that piece as guide_ or fill_.
    auto pair = [this](const auto& make) { return addVisualPair(make(false).get(), make(true).get()); };
    for (const Straight& s : straights) {
        if (shape != s.name) continue;
        kind_ = Drag;
        // 99999 is not below the 9999 under which moveAlongDrag applies a grab limit, so straight
        // drags take the pointer at any distance.
        grabLimit_ = 99999;
        path_.append(s.x0, s.y0);
        path_.append(s.x1, s.y1);
        // A rub shows the goal circle, plus a half-transparent fill that setProgress grows from
        // scale 0 with the progress.
        if (rub) {
            pair([this](bool shadow) { return createCircle(shadow, false, true); });
            fill_ = pair([this](bool shadow) { return createCircle(shadow, true, false); });
            fill_->setAlpha(0.5f);
            fill_->setScale(0.0f);
        }
        guide_ = pair([&](bool shadow) { return createArrow(shadow, 1100, backAndForth, s.angle); });
        setAntCount(5);
        if (label) label->setTextId(rub ? "GESTURE_RUB" : "GESTURE_DRAG");
        return true;
    }
    // The "u" path runs down the left arm from y = -480 to 0 and round a half circle of radius
    // kCircleRadius through (0, 523) at the bottom. i from 0 to 98 gives angles from -90 to 86.4
    // degrees, and (523, 0) ends the arc before the right arm goes up.
    if (shape == "u") {
        kind_ = Drag;
        // The pointer must stay within 300 of the dot, so it cannot jump across to the other arm.
        grabLimit_ = 300;
        path_.append(-kCircleRadius, -480);
        path_.append(-kCircleRadius, 0);
        for (int i = 0; i <= 98; ++i) {
            const float a = (float(i) / 100 - 0.5f) * kPi;
            path_.append(kCircleRadius * std::sin(a), kCircleRadius * std::cos(a));
        }
        path_.append(kCircleRadius, 0);
        path_.append(kCircleRadius, -480);
        guide_ = pair([&](bool shadow) { return createUArrow(shadow, 550, backAndForth, 0); });
        setAntCount(5);
        if (label) label->setTextId("GESTURE_DRAG");
        luaMember("u_state") = LuaVar(getLuaState(), 0);
        return true;
    }
    // Tap and hold have a single path point at the origin and no ants; the fill shows the share of
    // the target reached.
    if (shape == "tap" || shape == "hold") {
        kind_ = shape == "tap" ? Tap : Hold;
        path_.append(0, 0);
        pair([this](bool shadow) { return createCircle(shadow, false, true); });
        fill_ = pair([this](bool shadow) { return createCircle(shadow, true, false); });
        fill_->setAlpha(0.5f);
        fill_->setScale(0.0f);
        setAntCount(0);
        if (label) label->setTextId(shape == "tap" ? "GESTURE_TAP" : "GESTURE_HOLD");
        return true;
    }
    if (shape == "cw" || shape == "ccw") {
        kind_ = shape == "cw" ? Clockwise : CounterClockwise;
        // A circle's path is only its starting point on the ring. A startAngle_ of 0 puts it at
        // the top, (0, -523), and angles grow clockwise on screen.
        path_.append(kCircleRadius * std::sin(startAngle_), -kCircleRadius * std::cos(startAngle_));
        guide_ = pair([this](bool shadow) { return createRing(shadow); });
        setAntCount(12);
        if (label) label->setTextId("GESTURE_DRAG");
        return true;
    }
    // A shape the dialog does not know: no path, no visuals.
    if (label) label->setText(utf8string());
    return false;
}

void Gestures::skipUnknownShapes() {
    // This loops because the next gesture may be unknown as well. After the last one,
    // currentGesture_ is gestureCount_ + 1 and tick closes the dialog.
    while (unknownShape_ && currentGesture_ >= 1 && currentGesture_ <= gestureCount_) {
        // The message is printed once per dialog, however many unknown shapes it has.
        if (!unknownShapeSaid_) {
            unknownShapeSaid_ = true;
            const LuaVar gestures = luaMember("gestures");
            const LuaVar d = gestures.isTable() ? gestures.get(currentGesture_) : LuaVar();
            const LuaVar shape = d.isTable() ? d.get("shape") : d;
            Kesh::debugPrintf("Gestures: gesture %d (\"%s\") names none of the shapes left, right, up, down, u, tap, "
                              "hold, cw and ccw; it is passed over.\n",
                              currentGesture_, shape.asString().c_str());
        }
        unknownShape_ = false;
        // An unknown shape built nothing: there is nothing to take away.
        ++currentGesture_;
        if (currentGesture_ <= gestureCount_)
            startGesture();
        else if (counterLabel_)
            counterLabel_->setVisible(false);
    }
}

void Gestures::placeCounter() {
    if (!counterLabel_ || path_.empty()) return;
    // For a straight "right" drag the rightmost x is 480 and the top y is 0, so at scale 1 the
    // counter stands at (560, 0).
    float right = path_[0].x, top = path_[0].y;
    for (int i = 1; i < path_.size(); ++i) {
        right = std::max(right, path_[i].x);
        top = std::min(top, path_[i].y);
    }
    // A circle's path is its start alone: the ring reaches its radius.
    if (kind_ == Clockwise || kind_ == CounterClockwise) {
        right = kCircleRadius;
        top = -kCircleRadius;
    }
    // The gap is kept on the screen, as the dot keeps its size there.
    const float gap = scaleX > 0 && std::isfinite(1 / scaleX) ? kCounterGap / scaleX : kCounterGap;
    counterLabel_->setPosition(PointF(right + gap, top));
}

// Writes repeatsLeft_ into "ACTION_COUNT_FMT", grouped with the platform's digit grouping symbol.
void Gestures::setCounterText() {
    if (counterLabel_)
        Kesh::Label::setTextIdFormatted(counterLabel_.get(), "ACTION_COUNT_FMT",
                                        {utf8string::fromIntGrouped(repeatsLeft_, Kesh::getDigitGroupingSymbol())});
}

void Gestures::applyDotImage() {
    if (dot_) {
        // The dot's tag records which picture it carries (1 for "dot_hold", 0 for "dot"), so the
        // image is swapped only when the kind changes. The frame is carried over so the pressed
        // look survives the swap.
        const int wanted = kind_ == Hold ? 1 : 0;
        if (dot_->getTag() != wanted) {
            if (auto* img = dot_->getChild<Sprite>("img")) {
                const int frame = img->getFrame();
                img->setImage(gestureImage(wanted ? "dot_hold" : "dot", false));
                img->setFrame(frame);
            }
            dot_->setTag(wanted);
        }
    }
    // currentGesture's release took the ants off the track layer; here the first antCount_ of the
    // pool are put back.
    if (trackLayer_)
        for (int i = 0; i < antCount_ && i < antPool_.size(); ++i) trackLayer_->addChild(antPool_[i].get());
}

void Gestures::startDot() {
    // A new gesture: where the pointer went round an earlier one counts
    // for nothing.
    pointerTurn_ = -1;
    if (!dot_) return;
    if (!path_.empty()) dot_->setPosition(PointF(path_[0].x, path_[0].y));
    Kesh::Application* app = Kesh::Application::instance;
    // Earlier modifiers on the dot are removed before the 200 ms fade-in; without an animation
    // root the dot simply becomes opaque.
    if (app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(dot_.get());
    if (BaseLevel* level = BaseLevel::getCurrent(); level && level->getAnimationRoot())
        level->getAnimationRoot()->add(Kesh::ModifierAlpha::create(dot_.get(), 1.0f, 200));
    else
        dot_->setAlpha(1.0f);
}

// --- progress --------------------------------------------------------------------------------

float Gestures::progressFraction() const {
    // A target of 0 (the default of taps and rubs) is reached at once.
    if (!(target_ > 0)) return 1.0f;
    return progress_ / float(target_);
}

void Gestures::showFrameOf(Sprite* sprite, float fraction) {
    if (!sprite) return;
    // A sprite without an image counts as one frame. With 10 frames, fraction 0.35 gives frame 3,
    // 1 or more gives frame 9, and 0, a negative value or NaN gives frame 0.
    const int frames = std::max(sprite->getImage() ? sprite->getFrameCount() : 1, 1);
    int frame = 0;
    if (fraction >= 1)
        frame = frames - 1;
    else if (fraction > 0)
        frame = std::min(int(float(frames) * fraction), frames - 1);
    sprite->setFrame(frame);
}

void Gestures::setProgress(float f) {
    // The fill's scale is the fraction itself; a fraction that is not finite shows no fill.
    if (fill_) fill_->setScale(std::isfinite(f) ? f : 0.0f);
    // The patient's frame follows on every call, even when the fraction is unchanged.
    if (WorkStation* station = getStation(); station && !patientAnim_.empty())
        showFrameOf(station->getOccupant(0), f);
    // Everything below runs only when the fraction changes.
    if (f == lastFraction_) return;
    const float old = lastFraction_;
    lastFraction_ = f;
    if (amaf_) updateActorFrame(f);
    // The sound needs a real earlier fraction and an expired interval timer. Restarting the timer
    // on each play means continuous movement sounds once per interval.
    if (old >= 0 && !actionSound_.empty() && actionSoundTimer_.expired()) {
        actionSoundTimer_.reset();
        playOnce(actionSound_, 0.0f);
    }
}

void Gestures::updateActorFrame(float f) {
    const SmartPtr<Object> actor(getActor());
    if (actor) {
        // Tap and hold give the actor the "hold" look under the key "gesture" while pressed and
        // remove it otherwise; onClose removes it for good.
        if (kind_ == Tap || kind_ == Hold) {
            if (pressed_)
                actor->setAppearance("gesture", "hold", 8192);
            else
                actor->removeAppearance("gesture");
        }
        if (!anim_.empty()) {
            // Restarts the gesture animation if something else replaced it, then sets its frame by
            // the fraction.
            if (actor->currentAnimation().getName() != anim_) playGestureAnimation(actor.get(), anim_);
            showFrameOf(actor.get(), f);
        }
    }
    if (WorkStation* station = getStation(); station && !patientAnim_.empty()) {
        const SmartPtr<Object> patient(dynamic_cast<Object*>(station->getOccupant(0)));
        if (patient) {
            if (patient->currentAnimation().getName() != patientAnim_) playGestureAnimation(patient.get(), patientAnim_);
            showFrameOf(patient.get(), f);
        }
    }
}

void Gestures::completeRepetition(bool resetDot) {
    const SmartPtr<Gestures> hold(this);
    --repeatsLeft_;
    const LuaVar sound = luaMember("stepCompleteSound");
    if (WorkStation* station = getStation(); station && sound.isString() && !sound.toString().empty()) {
        // The step sound is panned by the station's place on the screen; see stepSoundPan.
        playOnce(sound.toString(), stepSoundPan(station->getScreenX(), BaseLevel::windowSize().x));
    }
    // The last repetition moves on to the next gesture, and currentGesture clears this gesture's
    // visuals.
    if (repeatsLeft_ <= 0) {
        currentGesture(currentGesture_ + 1);
        return;
    }
    if (counterLabel_) {
        setCounterText();
        counterLabel_->setScale(1.0f);
        createPopAnimation(counterLabel_.get(), 0, 0, false, false, false, false);
    }
    // Drag paths run the other way on the next repetition, so repeated drags go back and forth;
    // their arrow was made double-headed for this.
    if (kind_ == Drag) path_.reverse();
    // When resetDot is false (a drag completed at 0.8), the dot stays where it stopped, which lies
    // near the start of the reversed path.
    if (resetDot && dot_ && !path_.empty()) dot_->setPosition(PointF(path_[0].x, path_[0].y));
    progress_ = 0;
    setProgress(0);
    if (!amaf_) updateActorFrame(0);
}

float Gestures::stepSoundPan(float x, float width) {
    // A window without width (headless, minimised) plays it centred.
    if (!(width > 0) || !std::isfinite(width) || !std::isfinite(x)) return 0;
    // For example, x = 0 gives -0.85, half the width gives 0, and the full width or beyond gives
    // 0.85.
    return std::clamp(x / width, 0.0f, 1.0f) * 1.7f - 0.85f;
}

void Gestures::currentGesture(int index) {
    const SmartPtr<Gestures> hold(this);
    if (counterLabel_) counterLabel_->setVisible(false);
    // Releasing both layers drops the gesture's guide, fill, twins and ants; startGesture and
    // applyDotImage add the shadow dot and the ants back.
    if (shadowLayer_) Kesh::GameNode::releaseChildren(shadowLayer_.get());
    if (trackLayer_) Kesh::GameNode::releaseChildren(trackLayer_.get());
    // With "amaf", the actor shows its full frame before the next gesture starts.
    if (amaf_) updateActorFrame(1.0f);
    currentGesture_ = index;
    if (index >= 1 && index <= gestureCount_) startGesture();
    skipUnknownShapes();
}

// --- the frame ---------------------------------------------------------------------------------

bool Gestures::levelPaused() const {
    // Only a GameLevel can be suspended; other levels never count as paused.
    auto* shift = dynamic_cast<GameLevel*>(BaseLevel::getCurrent());
    return shift && shift->isSuspended();
}

void Gestures::tick(int dt) {
    DialogEx::tick(dt);
    const SmartPtr<Gestures> hold(this);
    // While a shift cannot play or is suspended, timers, decay, hold progress and shadows all
    // freeze.
    if (auto* shift = dynamic_cast<GameLevel*>(BaseLevel::getCurrent()); shift && (!shift->canPlay() || shift->isSuspended()))
        return;
    // onClose sets -1, after which the dialog does nothing.
    if (currentGesture_ <= -1) return;
    // Past the last gesture, the dialog marks itself finished and closes as soon as no press is
    // held; until then it only keeps the shadows in step.
    if (currentGesture_ > gestureCount_) {
        if (!pressed_) {
            finishedReached_ = true;
            close();
        }
        syncShadows();
        return;
    }
    actionSoundTimer_.update(dt);
    // The pulse rings call for input: for a tap until a tap raises the fraction above 0, and for
    // the other kinds while the dot is not pressed.
    if (kind_ == Tap ? lastFraction_ == 0 : !pressed_) {
        pulseCountdown_ -= std::max(dt, 0);
        if (pulseCountdown_ <= 0) {
            pulseCountdown_ = kPulseEveryMs;
            spawnPulseRing();
        }
    }
    // The phase advances 0.4 times antCount_ per second, wrapped to 1. One unit of phase moves
    // each ant one slot (1 / antCount_ of the path or turn), so ants travel 0.4 of the path or
    // turn per second whatever their count.
    if (antCount_ > 0) antPhase_ = Kesh::floorMod(antPhase_ + float(dt) * 0.4f * float(antCount_) / 1000, 1.0f);
    // Progress from taps and rubs drains by 1 per millisecond unless a hold is pressed. With
    // "value" 400 and "t" 1000, taps 200 ms apart reach the target on the fourth tap (400, 600,
    // 800, 1000).
    if (target_ > 0 && value_ > 0 && !(kind_ == Hold && pressed_)) {
        progress_ = std::max(progress_ - float(dt), 0.0f);
        setProgress(progressFraction());
    }
    if (kind_ == Clockwise || kind_ == CounterClockwise || kind_ == Drag) {
        placeAnts();
    } else if (kind_ == Tap) {
        // Without "amaf", "tapAnimationTimer" counts down the 200 ms after a tap, then returns the
        // actor to frame 0 and is cleared.
        const LuaVar timer = luaMember("tapAnimationTimer");
        if (!amaf_ && timer.isNumber()) {
            const double left = timer.toNumber() - dt;
            if (left <= 0) {
                luaMember("tapAnimationTimer") = LuaVar();
                updateActorFrame(0);
            } else {
                luaMember("tapAnimationTimer") = LuaVar(getLuaState(), WholeNumbers::fromNumber(left));
            }
        }
    } else if (kind_ == Hold && pressed_) {
        // Holding adds the elapsed milliseconds, capped at the target; "t" 1500 completes after
        // 1.5 s pressed. Released early, the progress stays unless the gesture also has a "value",
        // in which case it drains.
        progress_ = std::min(progress_ + float(std::max(dt, 0)), float(std::max(target_, 0)));
        const float f = progressFraction();
        setProgress(f);
        if (!amaf_) updateActorFrame(f);
        if (progress_ >= float(target_)) completeRepetition(true);
    }
    quickTimer_.update(dt);
    syncShadows();
}

void Gestures::placeAnts() {
    const int n = std::min(antCount_, antPool_.size());
    for (int i = 0; i < n; ++i) {
        Sprite* ant = antPool_[i].get();
        if (kind_ == Drag) {
            // Ants spread evenly along the path and fade over its first and last 20%. For example,
            // with 5 ants and phase 0.5, ant 0 sits at fraction 0.1 with alpha 0.5.
            const float f = (float(i) + antPhase_) / float(antCount_);
            const auto [point, angle] = pointAtFraction(f);
            ant->setPosition(point);
            ant->setRotation(angle);
            ant->setAlpha(f < 0.2f ? f / 0.2f : 1 - f < 0.2f ? (1 - f) / 0.2f : 1.0f);
        } else {
            // Circle ants sit on the ring clockwise from the top; counter-clockwise mirrors the
            // angle and turns each ant half round to face the other way.
            float a = (float(i) + antPhase_) * kTwoPi / float(antCount_);
            if (kind_ == CounterClockwise) a = -a;
            ant->setPosition(PointF(kCircleRadius * std::sin(a), -kCircleRadius * std::cos(a)));
            ant->setRotation(kind_ == CounterClockwise ? a + kPi : a);
        }
    }
}

void Gestures::spawnPulseRing() {
    if (!dot_ || !dot_->getParent()) return;
    // The ring is scaled by 1 / scaleX to match the dot's on-screen size; a scale that gives no
    // finite inverse leaves 1.
    const float s = scaleX != 0 && std::isfinite(1 / scaleX) ? 1 / scaleX : 1.0f;
    SmartPtr<Sprite> ring = newSprite(gestureImage("dot_circle", false), dot_->getX(), dot_->getY(), Kesh::AnchorCenter);
    ring->setScale(s);
    ring->setBlendMode(1);
    Kesh::GameNode::insertBefore(dot_.get(), ring.get());
    const Kesh::ModifierPtr root = animationRoot();
    // Without an animation root the ring could never fade, so it is marked obsolete at once.
    if (!root) {
        ring->setObsolete(true);
        return;
    }
    // The ring grows to 2.6 times its start scale over 1 s, easing out, while fading to 0, and is
    // then marked obsolete.
    root->add(Kesh::ModifierScale::create(ring.get(), 2.6f * s, 1000)->withCurve(Kesh::easeOut));
    root->add(Kesh::ModifierAlpha::create(ring.get(), 0.0f, 1000))->add(Kesh::makeModifierObsolete(ring.get()));
}

// --- the path ----------------------------------------------------------------------------------

Gestures::PathPoint Gestures::nearestPointOnPath(const PointF& p) const {
    PathPoint best;
    if (path_.empty()) return best;
    best.point = PointF(path_[0].x, path_[0].y);
    float total = 0;
    // Total length of the polyline, used to turn the nearest point into a fraction of the way.
    for (int i = 0; i + 1 < path_.size(); ++i)
        total += length(PointF(path_[i + 1].x - path_[i].x, path_[i + 1].y - path_[i].y));
    float before = 0, bestDistance = -1;
    for (int i = 0; i + 1 < path_.size(); ++i) {
        const PointF a(path_[i].x, path_[i].y), b(path_[i + 1].x, path_[i + 1].y);
        const PointF ab(b.x - a.x, b.y - a.y);
        // t0 and t1 are the projections of p from each end; they add up to the squared length of
        // the segment, so t = t0 / (t0 + t1) is the position along it. For (-480, 0) to (480, 0)
        // and p = (0, 100), t = 0.5 and n = (0, 0). A zero-length segment keeps n = a.
        const float t0 = (p.x - a.x) * ab.x + (p.y - a.y) * ab.y;
        const float t1 = (p.x - b.x) * -ab.x + (p.y - b.y) * -ab.y;
        float t = 0;
        PointF n = a;
        if (t0 < 0) {
            t = 0;
        } else if (t1 < 0) {
            t = 1;
            n = b;
        } else if (t0 + t1 > 0) {
            t = t0 / (t0 + t1);
            n = PointF(a.x + ab.x * t, a.y + ab.y * t);
        }
        const float segment = length(ab);
        const float distance = length(PointF(p.x - n.x, p.y - n.y));
        // Only a strictly closer segment replaces the best one, so on a tie the earlier segment
        // wins. The fraction is the length along the path before the nearest point over the total:
        // 0.5 in the example above.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best.point = n;
            best.angle = std::atan2(ab.y, ab.x);
            // A path with no length gives fraction 0.
            best.fraction = total > 0 ? (before + t * segment) / total : 0;
        }
        before += segment;
    }
    return best;
}

std::pair<PointF, float> Gestures::pointAtFraction(float f) const {
    const int n = path_.size();
    if (n == 0) return {PointF(), 0.0f};
    auto pointOf = [this](int i) { return PointF(path_[i].x, path_[i].y); };
    auto angleOf = [&](int from, int to) {
        return std::atan2(path_[to].y - path_[from].y, path_[to].x - path_[from].x);
    };
    float total = 0;
    for (int i = 0; i + 1 < n; ++i) total += length(PointF(path_[i + 1].x - path_[i].x, path_[i + 1].y - path_[i].y));
    // On the "right" path (total 960), f = 0.25 gives d = 240, which falls on the first segment at
    // (-240, 0) with angle 0. An f of 1 or more walks every segment and ends on the last point.
    float d = total * f;
    int at = 0;
    if (d > 0.001f) {
        for (int i = 0; i + 1 < n && d > 0.001f; ++i) {
            const PointF a = pointOf(i), b = pointOf(i + 1);
            const float s = length(PointF(b.x - a.x, b.y - a.y));
            // The 0.001 tolerance lets a distance that ends exactly on a segment's end be returned
            // on that segment; zero-length segments are stepped over.
            if (d - s <= 0.001f && s > 0) return {PointF(a.x + (b.x - a.x) * d / s, a.y + (b.y - a.y) * d / s), angleOf(i, i + 1)};
            d -= s;
            at = i + 1;
        }
    }
    // On a point: the angle of the segment that ends there (for the first
    // point, the one from the last point back to it).
    return {pointOf(at), angleOf(at > 0 ? at - 1 : n - 1, at)};
}

// --- input -------------------------------------------------------------------------------------

PointF Gestures::pointerAt(const Kesh::MouseMessageData* mouse) {
    // The pointer is converted into the dot's parent, the space the path and the dot live in.
    Kesh::GameNode* space = dot_ && dot_->getParent() ? dot_->getParent() : getComponentLayer();
    return space ? space->screenToLocal(mouse->x, mouse->y) : PointF(mouse->x, mouse->y);
}

float Gestures::distanceToDot(const PointF& p) const {
    // Without a dot nothing is near: the huge distance fails every test.
    return dot_ ? length(PointF(p.x - dot_->getX(), p.y - dot_->getY())) : 1e30f;
}

bool Gestures::onMouseLeftDown(Kesh::MouseMessageData* mouse) {
    const SmartPtr<Gestures> hold(this);
    if (!levelPaused() && mouse) {
        // Any press outside a pause re-arms moves, even one that misses the dot.
        armed_ = true;
        const PointF p = pointerAt(mouse);
        auto* img = dot_ ? dot_->getChild<Sprite>("img") : nullptr;
        // A press counts only on the dot, within half the scaled width of its picture from its
        // centre, and only while a gesture is running.
        if (img && currentGesture_ >= 1 && currentGesture_ <= gestureCount_ &&
            distanceToDot(p) < img->getScaledWidth() / 2) {
            pressed_ = true;
            // For circles, the pointer's turn is kept for moveAroundCircle's direction test. A
            // press inside the hole records none (-1), so the first move is not checked for
            // direction.
            pointerTurn_ = length(p) > kCircleHole ? turnOf(p) : -1.0f;
            if (kind_ != Tap) showDotLook(true);
            // A held "hold" dot shrinks to 0.8 until released.
            dot_->setScale(kind_ == Hold ? 0.8f : 1.0f);
            if (kind_ == Hold && !amaf_) updateActorFrame(1.0f);
            if (kind_ == Tap) {
                dot_->setScale(1.0f);
                createPopAnimation(dot_.get(), 0, 0, false, false, false, false);
                progress_ += value_;
                setProgress(progressFraction());
                if (!amaf_) {
                    luaMember("tapAnimationTimer") = LuaVar(getLuaState(), 200);
                    updateActorFrame(1.0f);
                }
                // With the default target of 0, a single tap completes the repetition.
                if (progress_ >= float(target_)) completeRepetition(true);
            }
        }
    }
    return DialogEx::onMouseLeftDown(mouse);
}

bool Gestures::onMouseMove(Kesh::MouseMessageData* mouse) {
    const SmartPtr<Gestures> hold(this);
    if (mouse && !levelPaused() && currentGesture_ >= 1 && currentGesture_ <= gestureCount_ && pressed_) {
        const PointF p = pointerAt(mouse);
        // After a disarming gesture start, moves do nothing until the held pointer comes close to
        // the new dot.
        if (!armed_ && distanceToDot(p) < kRearmDistance) armed_ = true;
        if (armed_) {
            if (kind_ == Drag)
                moveAlongDrag(p);
            else if (kind_ == Clockwise || kind_ == CounterClockwise)
                moveAroundCircle(p);
        }
    }
    return DialogEx::onMouseMove(mouse);
}

void Gestures::moveAlongDrag(const PointF& p) {
    if (!dot_ || path_.size() < 2) return;
    // Only "u" drags (limit 300) use the grab limit; a pointer further than that from the dot is
    // ignored.
    if (grabLimit_ < 9999 && distanceToDot(p) >= grabLimit_) return;
    const PathPoint nearest = nearestPointOnPath(p);
    const float f = std::clamp(nearest.fraction, 0.0f, 1.0f);
    // fd is the dot's own fraction, found by projecting the dot back onto the path.
    const float fd = nearestPointOnPath(dot_->getPosition()).fraction;
    if (value_ > 0) {
        dot_->setPosition(nearest.point);
        // A rub earns the distance moved along the path times the value. With value 1000, a move
        // from fraction 0.3 to 0.5 adds 200, in either direction.
        progress_ += std::fabs(f - fd) * value_;
        setProgress(progressFraction());
        if (!amaf_) updateActorFrame(f);
        // At the end of the path without enough progress, the path is reversed so the rub carries
        // on back the way it came.
        if (progress_ >= float(target_))
            completeRepetition(true);
        else if (f >= 1)
            path_.reverse();
        return;
    }
    const Kesh::Color white(1, 1, 1, 1);
    for (const auto& ant : antPool_) ant->setColorRGB(white);
    dot_->setColorRGB(white);
    if (guide_) guide_->setColorRGB(white);
    // g is the furthest point reached. With the dot at 0.5 and lastFraction_ at 0.5, a pointer
    // nearest to 0.4 leaves the dot in place and shows 0.5. Within the first 20%, the dot may also
    // move back.
    const float g = std::clamp(fd, 0.0f, std::max(lastFraction_, 0.0f));
    if (f > g || g <= 0.2f) {
        dot_->setPosition(nearest.point);
        setProgress(f);
        if (!amaf_) updateActorFrame(f);
        // Reaching 80% of the way counts as a finished drag, and the dot stays where it is.
        if (f >= 0.8f) completeRepetition(false);
    } else {
        setProgress(g);
        if (!amaf_) updateActorFrame(g);
    }
}

float Gestures::turnOf(const PointF& p) const {
    // The turn is measured clockwise from the top, relative to startAngle_. With startAngle_ 0,
    // the point (523, 0) is 0.25 for "cw" and 0.75 for "ccw".
    const float u = Kesh::floorMod((std::atan2(p.x, -p.y) - startAngle_) / kTwoPi, 1.0f);
    return kind_ == CounterClockwise ? 1 - u : u;
}

void Gestures::moveAroundCircle(const PointF& p) {
    if (!dot_) return;
    const float r = length(p);
    if (!(r > kCircleHole) || !std::isfinite(r)) return;
    const float u = turnOf(p);
    // The pointer's own way since its last move: going round the wrong way
    // moves nothing, however far ahead of the dot that brings it.
    const float before = pointerTurn_;
    pointerTurn_ = u;
    if (before >= 0) {
        // Since the previous move, the pointer must have gone forward by less than half a turn;
        // otherwise the move is ignored, though pointerTurn_ still updates.
        const float step = Kesh::floorMod(u - before, 1.0f);
        if (!(step > 0 && step < 0.5f)) return;
    }
    // The pointer must also be ahead of the progress by less than half a turn. From 0.3, a pointer
    // at 0.6 moves the dot, while one at 0.9 (0.6 ahead) does not.
    const float delta = Kesh::floorMod(u - lastFraction_, 1.0f);
    if (!(delta > 0 && delta < 0.5f)) return;
    // The pointer may not cut across the middle.
    const int samples = std::min(int(std::ceil(r / 50)), kMaxCircleSamples);
    const PointF from = dot_->getPosition();
    for (int i = 1; i <= samples; ++i) {
        const float k = float(i) / float(samples);
        if (length(PointF(from.x + (p.x - from.x) * k, from.y + (p.y - from.y) * k)) < kCircleHole) return;
    }
    // The dot is placed on the ring where the pointer's direction meets it.
    dot_->setPosition(PointF(p.x * kCircleRadius / r, p.y * kCircleRadius / r));
    // A turn smaller than the progress means the pointer wrapped past the start: from 0.97 to 0.02
    // is a forward step of 0.05, and it completes the circle.
    if (lastFraction_ > u) {
        completeRepetition(true);
    } else {
        setProgress(u);
        updateActorFrame(u);
    }
}

bool Gestures::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    const SmartPtr<Gestures> hold(this);
    const bool wasPressed = pressed_;
    // A release always clears the press and re-arms moves, even if the press was not on the dot.
    pressed_ = false;
    armed_ = true;
    // A circle let go where it began is a full one.
    if (wasPressed && (kind_ == Clockwise || kind_ == CounterClockwise) && currentGesture_ >= 1 &&
        currentGesture_ <= gestureCount_ && lastFraction_ >= kCircleDoneAt)
        completeRepetition(true);
    if (kind_ == Hold && !amaf_) updateActorFrame(0);
    showDotLook(false);
    if (dot_) dot_->setScale(1.0f);
    const bool handled = DialogEx::onMouseLeftUp(mouse);
    // A release that ended a press on the dot counts as handled even when the base dialog does not
    // handle it.
    return handled || wasPressed;
}

// --- closing -----------------------------------------------------------------------------------

void Gestures::onClose() {
    const SmartPtr<Gestures> hold(this);
    finishedReached_ = finishedReached_ || finished();
    const SmartPtr<WorkStation> station(getStation());
    // The station's first patient gets a heart on every close, whether or not all gestures were
    // done.
    if (station)
        if (const SmartPtr<Patient> patient{station->getFirstPatient()}) rewardHeart(patient.get());
    if (const SmartPtr<Object> actor{getActor()}) {
        actor->removeAppearance("gesture");
        // When the dialog's "playDefaultOnFinish" is true, the actor returns to its default
        // animation.
        if (luaMember("playDefaultOnFinish").isTrue()) actor->playAnimation(actor->defaultAnimation());
        if (luaMember("heroPlaysIdleAnimations").isTrue()) actor->setPlayIdleAnimations(true);
    }
    // The bonus is judged before currentGesture_ becomes -1, which stops all further ticking.
    giveQuickBonus();
    currentGesture_ = -1;
}

void Gestures::giveQuickBonus() {
    BaseLevel* level = BaseLevel::getCurrent();
    // The bonus needs the "quickBonusses" introduction reached and the quick timer still active
    // and unexpired, that is, a close within the quick duration of onShow.
    if (!level || !level->isIntroductionReached("quickBonusses") || !quickTimer_.isActive() || quickTimer_.expired())
        return;
    const SmartPtr<BaseLevel> holdLevel(level);
    PointF pos = getPosition();
    // The floater's position is the dialog's origin, converted into the bonus layer when both
    // nodes exist.
    if (Kesh::GameNode* layer = level->getLayer(kBonusLayer); layer && getParent())
        pos = Kesh::GameNode::convertPoint(pos, getParent(), layer);
    const SmartPtr<WorkStation> station(getStation());
    if (auto* shift = dynamic_cast<GameLevel*>(level); shift && station) {
        if (const SmartPtr<Patient> patient{station->getFirstPatient()}) {
            // Only a GameLevel with a station gives the heart, tells the current challenge and
            // shows the floater, which is named after the station.
            patient->addHearts(1);
            if (const std::shared_ptr<Challenge> challenge = shift->currentChallenge())
                challenge->onQuickGestureBonus(patient.get(), 1);
        }
        level->createGenericFloater("QUICK_GESTURE_BONUS", pos.x, pos.y, station->getName());
    }
    // Deactivating the timer means the bonus is given at most once.
    quickTimer_.setActive(false);
}

void Gestures::rewardHeart(Patient* patient) {
    const SmartPtr<Patient> hold(patient);
    // The heart counts at once; the bar shows it when the flying one lands.
    const int added = patient->clampHeartChange(1);
    BaseLevel* level = BaseLevel::getCurrent();
    Kesh::GameNode* layer = level ? level->getLayer(kHeartLayer) : nullptr;
    const std::shared_ptr<Kesh::ModifierRoot> root = level ? level->getAnimationRoot() : nullptr;
    // Without the layer or an animation root, the heart is still counted but nothing flies.
    if (!layer || !root) return;
    Kesh::ResourceManager* r = resources();
    for (int i = 0; i < added; ++i) {
        SmartPtr<Sprite> heart = newSprite(r ? r->getImage("timebar_heart:minigames") : nullptr, 0, 0, Kesh::AnchorCenter);
        heart->setFrame(1);
        if (Kesh::GameNode* content = getComponentLayer())
            content->addChild(heart.get());
        else
            addChild(heart.get());
        // Added under the content layer first so it starts at that layer's origin, then moved into
        // the heart layer keeping its place on the screen.
        Kesh::GameNode::reparentKeepingPosition(layer, heart.get());
        const Kesh::WeakRef<Sprite> weakHeart(heart.get());
        const Kesh::WeakRef<Patient> weakPatient(patient);
        // Weak references: if the heart or the patient is gone when this runs, the patient has no
        // health sprite, or the heart has no parent, nothing flies in.
        root->addChained(Kesh::ModifierFunction::create(heart.get(), [weakHeart, weakPatient, i] {
            const SmartPtr<Sprite> flying = weakHeart.lock();
            const SmartPtr<Patient> who = weakPatient.lock();
            BaseLevel* now = BaseLevel::getCurrent();
            if (!flying || !who || !who->getHealthSprite() || !flying->getParent()) return;
            Kesh::GameNode* floaters = now ? now->getFloaterLayer() : nullptr;
            const PointF from = floaters ? Kesh::GameNode::convertPoint(flying->getPosition(), flying->getParent(), floaters)
                                         : flying->getPosition();
            who->getHealthSprite()->flyHeartIn(from, i, false, who.get());
        }));
        // Hearts leave kHeartGapMs apart: the second waits 450 ms, then grows to 4 times its size
        // while fading over 200 ms and is marked obsolete.
        const Kesh::ModifierPtr grow =
            root->add(Kesh::ModifierDelay::create(i * kHeartGapMs))->add(Kesh::ModifierScale::create(heart.get(), 4.0f, 200));
        grow->also(Kesh::ModifierAlpha::create(heart.get(), 0.0f, 200));
        grow->add(Kesh::makeModifierObsolete(heart.get()));
    }
}

// --- the visuals --------------------------------------------------------------------------------

SmartPtr<Sprite> Gestures::createDot(bool shadow) {
    SmartPtr<Sprite> dot(new Sprite());
    SmartPtr<Sprite> img = newSprite(gestureImage("dot", shadow), 0, 0, Kesh::AnchorCenter);
    img->setName("img");
    SmartPtr<Kesh::Label> label(new Kesh::Label(0, 0, resources() ? resources()->getFont("corbel:default") : nullptr));
    label->setName("lbl");
    // The label's look comes from the script global setups.gesture_outline when that is a table;
    // otherwise the label keeps its defaults.
    const LuaVar setups = Kesh::scriptGlobal("setups");
    if (LuaVar outline = setups.isTable() ? setups.get("gesture_outline").clone() : LuaVar(); outline.isTable())
        label->setup(outline.resolveSetup());
    label->setAnchorMode(Kesh::AnchorCenter);
    img->addChild(label.get());
    dot->addChild(img.get());
    return dot;
}

SmartPtr<Sprite> Gestures::createArrow(bool shadow, float length, bool doubleHeaded, float angle) {
    // Head and butt sit at the two ends. The shaft fills the gap between them: for length 1100
    // with 100-wide ends, it is 900 wide and starts at -450. A double-headed arrow uses the head's
    // picture, flipped, as its butt.
    SmartPtr<Sprite> head = newSprite(gestureImage("arrow", shadow), length * 0.5f, 0, Kesh::AnchorRight);
    SmartPtr<Sprite> butt = newSprite(doubleHeaded ? head->getImage() : gestureImage("arrow-butt", shadow),
                                      -length * 0.5f, 0, Kesh::AnchorLeft);
    if (doubleHeaded) butt->setFlipX(true);
    const float wb = butt->getWidth(), wh = head->getWidth();
    SmartPtr<Sprite> shaft = newSprite(gestureImage("arrow-mid", shadow), wb - length * 0.5f, 0, Kesh::AnchorLeft);
    shaft->setWidth(std::max(length - wb - wh, 0.0f));
    SmartPtr<Sprite> arrow(new Sprite(0, 0, length, 0));
    arrow->setAnchorMode(Kesh::AnchorCenter);
    arrow->setRotation(angle);
    arrow->addChild(butt.get());
    arrow->addChild(shaft.get());
    arrow->addChild(head.get());
    return arrow;
}

SmartPtr<Sprite> Gestures::createUArrow(bool shadow, float length, bool doubleHeaded, float angle) {
    // The arms stand up from y = 0 to -length, at x = -kCircleRadius and +kCircleRadius. Their
    // picture pieces are turned upright, and two "quart" arcs meet at the origin.
    SmartPtr<Sprite> head = newSprite(gestureImage("arrow", shadow), kCircleRadius, -length, Kesh::AnchorRight);
    head->setRotation(3 * kPi / 2);
    SmartPtr<Sprite> butt = newSprite(doubleHeaded ? head->getImage() : gestureImage("arrow-butt", shadow),
                                      -kCircleRadius, -length, Kesh::AnchorLeft);
    butt->setRotation(kPi / 2);
    if (doubleHeaded) butt->setFlipX(true);
    const float wb = butt->getWidth(), wh = head->getWidth();
    SmartPtr<Sprite> left = newSprite(gestureImage("arrow-mid", shadow), -kCircleRadius, 0, Kesh::AnchorRight);
    left->setRotation(kPi / 2);
    left->setWidth(std::max(length - wb, 0.0f));
    SmartPtr<Sprite> right = newSprite(gestureImage("arrow-mid", shadow), kCircleRadius, 0, Kesh::AnchorLeft);
    right->setRotation(3 * kPi / 2);
    right->setWidth(std::max(length - wh, 0.0f));
    SmartPtr<Sprite> firstArc = newSprite(gestureImage("quart", shadow), 0, 0, Kesh::AnchorTopLeft);
    firstArc->setRotation(kPi / 2);
    SmartPtr<Sprite> secondArc = newSprite(gestureImage("quart", shadow), 0, 0, Kesh::AnchorTopLeft);
    SmartPtr<Sprite> arrow(new Sprite(0, 0, length, 0));
    arrow->setAnchorMode(Kesh::AnchorCenter);
    arrow->setRotation(angle);
    for (Sprite* piece : {butt.get(), left.get(), firstArc.get(), secondArc.get(), right.get(), head.get()})
        arrow->addChild(piece);
    return arrow;
}

SmartPtr<Sprite> Gestures::createRing(bool shadow) {
    SmartPtr<Sprite> ring = createCircle(shadow, false, false);
    // An arrowhead on the ring a quarter turn on from the start, along the
    // way round.
    const float a = startAngle_ + (kind_ == CounterClockwise ? -kPi / 2 : kPi / 2);
    SmartPtr<Sprite> head = newSprite(gestureImage("arrow", shadow), kCircleRadius * std::sin(a),
                                      -kCircleRadius * std::cos(a), Kesh::AnchorCenter);
    head->setRotation(kind_ == CounterClockwise ? a + kPi : a);
    ring->addChild(head.get());
    return ring;
}

SmartPtr<Sprite> Gestures::createCircle(bool shadow, bool fill, bool goal) {
    // The goal ring, the growing fill or the plain ring, each built from one quarter picture.
    const char* name = goal ? "quart_goal" : fill ? "quart_fill" : "quart";
    SmartPtr<Sprite> circle = newSprite(gestureImage(name, shadow), 0, 0, Kesh::AnchorTopLeft);
    // The other three quarters are the first one mirrored (its picture is
    // the same on both sides of its diagonal, so a mirror is a quarter
    // turn): mirrored, they stay upright quads, which the renderer draws
    // far faster than turned ones.
    static constexpr struct {
        int anchor;
        bool flipX, flipY;
    } kMirrors[] = {{Kesh::AnchorTopRight, true, false},
                    {Kesh::AnchorBottomRight, true, true},
                    {Kesh::AnchorBottomLeft, false, true}};
    for (const auto& mirror : kMirrors) {
        SmartPtr<Sprite> quarter = newSprite(circle->getImage(), 0, 0, mirror.anchor);
        quarter->setFlipX(mirror.flipX);
        quarter->setFlipY(mirror.flipY);
        circle->addChild(quarter.get());
    }
    return circle;
}

Sprite* Gestures::addVisualPair(Sprite* piece, Sprite* twin) {
    // Without a shadow layer (shadows off), the twin is not attached anywhere.
    if (twin && shadowLayer_) {
        twin->luaMember("match").assignObject(piece);
        shadowLayer_->addChild(twin);
    }
    if (trackLayer_ && piece) trackLayer_->addChild(piece);
    return piece;
}

void Gestures::syncShadows() {
    if (!shadowLayer_) return;
    // Twins whose "match" is missing or not a native object are passed over.
    for (Kesh::GameNode* child = shadowLayer_->getFirstChild(); child; child = child->getNextSibling()) {
        auto* twin = dynamic_cast<Sprite*>(child);
        Sprite* piece = nullptr;
        if (!twin || !LuaVar(twin->luaMember("match")).getCppObject(piece) || !piece) continue;
        // Copies alpha, position, scale and rotation from the piece; the shadow layer's own
        // 20-unit offset makes the shadow.
        twin->setAlpha(piece->color.a);
        twin->setPosition(piece->getPosition());
        twin->setScaleX(piece->scaleX);
        twin->setScaleY(piece->scaleY);
        twin->setRotation(piece->rotation);
    }
}

void Gestures::setAntCount(int n) {
    antCount_ = std::clamp(n, 0, kMaxAnts);
    // The pool only grows and is reused by later gestures; placeAnts and applyDotImage use only
    // its first antCount_ ants.
    while (antPool_.size() < antCount_) {
        SmartPtr<Sprite> ant = newSprite(gestureImage("ant", false), 0, 0, Kesh::AnchorCenter);
        ant->setBlendMode(1);
        antPool_.pushBack(ant);
    }
}

// --- script class --------------------------------------------------------------------------------

void Gestures::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<DialogEx>(state, "Gestures", "DialogEx");
    if (!cls.isTable()) return;
    // Setting "currentGesture" from script jumps straight to that gesture, clearing the current
    // one's visuals; a number past the last makes tick close the dialog.
    Kesh::LuaClassBinder<Gestures>(state, cls)
        .getter("finished", [](Gestures* self) { return self->finished(); })
        .getter("currentGesture", [](Gestures* self) { return self->getCurrentGesture(); })
        .setter("currentGesture", [](Gestures* self, int index) { self->currentGesture(index); });
}
