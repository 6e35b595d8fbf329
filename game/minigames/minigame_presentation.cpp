// Minigame: what faces the player around the game: the tutorial, the
// resident and its messages, the touches passed on to the game, the
// patient card and the effects of a right and a wrong move.

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

#include "files/data_manager.h"
#include "game/minigames/minigame.h"
#include "game/progress/player.h"
#include "game/world/characters/health_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/object.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "media/particles/modifier_particles.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "application/player_manager.h"
#include "resources/particle_library.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "sprites/sprite.h"
#include "widgets/button.h"

using Kesh::LuaVar;
using Kesh::utf8string;

namespace {

// The tutorial background and its OK button both fade to alpha 0 over this time before play
// starts.
constexpr int kTutorialFadeMs = 300;
// A resident message's buttons hold still this long, then pulse.
constexpr int kMessageBlinkDelayMs = 4000;
// Used for both halves of each blink, the fall to half opacity and the rise back. A full pulse
// therefore lasts twice this.
constexpr int kMessageBlinkMs = 150;
// The hearts bar of the patient card: seven spaces over 120 units.
constexpr float kCardHeartSpacing = 120.0f / 7.0f;

// Returns null when there is no application or no resource manager. Callers then get a sprite or
// resident with a null image.
std::shared_ptr<Kesh::Image> imageNamed(const utf8string& name) {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->getImage(name) : nullptr;
}

// Plays the sound once, centred; nothing when it is missing.
void playAtVolume(const char* name, float volume) {
    if (std::shared_ptr<Kesh::Sound> sound = Kesh::ModifierSound::findSound(name))
        sound->play(volume, 0.0f, 1.0f, false);
}

// Adds the modifier to the animation beside the first one added (kept in
// first), or as the first.
void alongside(const Kesh::ModifierPtr& animation, Kesh::ModifierPtr& first, const Kesh::ModifierPtr& modifier) {
    // Callers pass an empty first. If no modifier was ever added, first stays empty, and callers
    // test that to know whether anything was queued.
    if (first)
        first->also(modifier);
    else
        first = animation->add(modifier);
}

}  // namespace

// --- the tutorial ------------------------------------------------------------------------------

void Minigame::onTutorialFinished() {
    // The strong reference keeps the minigame alive through the save and startPlaying, even if
    // something below drops the last other reference.
    const Kesh::SmartPtr<Minigame> hold(this);
    // Marks this minigame's class as seen, under properties.hasSeenMinigamesTutorial[className_]
    // in the player's Lua table, creating each missing level. When there is no player or its table
    // is not a table, nothing is recorded, but play still starts.
    if (Player* player = getCurrentPlayer(); player && player->getLuaTable().isTable()) {
        LuaVar table = player->getLuaTable();
        // rawGetField bypasses metatables. Any non-table value already stored there is replaced by
        // a fresh table.
        if (!table.rawGetField("properties").isTable()) table["properties"].setNewTable();
        LuaVar properties = table.rawGetField("properties");
        if (!properties.rawGetField("hasSeenMinigamesTutorial").isTable())
            properties["hasSeenMinigamesTutorial"].setNewTable();
        properties.rawGetField("hasSeenMinigamesTutorial")[className_] = true;
        Kesh::Application* app = Kesh::Application::instance;
        // The profile is saved at once, so the seen flag survives even if the game ends before the
        // next save.
        if (app && app->getPlayerManager()) app->getPlayerManager()->save();
    }
    // A tutorial state of 0 makes touchesReachGame skip the blocking-state check.
    tutorialState_ = 0;
    startPlaying();
}

// Once state_ has reached Finished, a late tutorial callback cannot turn the game back to Playing.
void Minigame::startPlaying() {
    if (state_ >= Finished) return;
    state_ = Playing;
    setInputActive(true);
}

// Only "tutorial_ok" is handled; every other command is ignored.
void Minigame::handleCommand(const utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    if (command != "tutorial_ok") return;
    // Input stays off during the fade and is turned back on by startPlaying, so touches cannot
    // reach the game while the tutorial is still fading.
    setInputActive(false);
    Kesh::GameNode* gui = findChild("gui", true);
    if (gui) {
        // The gui is shown but suspended while the tutorial fades; play lifts the suspension.
        gui->setVisible(true);
        gui->setSuspended(true);
    }
    // The fade may outlive the minigame. The callback then finds the weak reference empty and does
    // nothing.
    Kesh::WeakRef<Minigame> self(this);
    auto play = [self] {
        const Kesh::SmartPtr<Minigame> minigame = self.lock();
        if (!minigame) return;
        if (Kesh::GameNode* tutorial = minigame->findChild("tutorial", true)) tutorial->setVisible(false);
        if (Kesh::GameNode* panel = minigame->findChild("gui", true)) panel->setSuspended(false);
        minigame->startPlaying();
    };
    // When no scene animation can be made, play runs at once below and no fade is shown.
    const Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string());
    Kesh::ModifierPtr fades;
    if (animation)
        for (const char* name : {"tutorial_bg", "tutorial_ok"})
            if (Kesh::GameNode* node = findChild(name, true))
                alongside(animation, fades, Kesh::ModifierAlpha::create(node, 0.0f, kTutorialFadeMs));
    if (!animation) {
        play();
        return;
    }
    // Both fades take as long: the play starts after the first.
    (fades ? fades : animation)->add(Kesh::ModifierFunction::create(this, play));
}

// --- touches -------------------------------------------------------------------------------------

bool Minigame::touchesReachGame() const {
    // Touches pass only while Playing with a game sprite present, and never during a positive
    // tutorial state listed as blocking. For example, with tutorialState_ 2 and the set {2}, the
    // result is false; with tutorialState_ 0, the set is not consulted.
    if (state_ != Playing || !game_) return false;
    return !(tutorialState_ > 0 && inputBlockingTutorialStates_.contains(tutorialState_));
}

// Converts the screen point to game-local coordinates and calls the game's Lua callback with x, y
// and the mouse origin. Nothing happens for a null mouse, blocked touches, or a missing handler.
void Minigame::forwardTouch(const char* callback, const Kesh::MouseMessageData* mouse) {
    if (!mouse || !touchesReachGame()) return;
    // The game is held strongly for the length of the Lua call.
    const Kesh::SmartPtr<Kesh::Sprite> game(game_);
    const LuaVar handler = game->luaMember(callback);
    if (!handler.isCallable()) return;
    Kesh::LuaState* state = game->getLuaTable().getState();
    const Kesh::PointF at = game->screenToLocal(mouse->x, mouse->y);
    game->luaMember(callback).callMethodIfCallableWith(
        {LuaVar::fromNumber(state, at.x), LuaVar::fromNumber(state, at.y), LuaVar(state, mouse->origin)});
}

bool Minigame::onMouseLeftDown(Kesh::MouseMessageData* mouse) {
    const Kesh::SmartPtr<Minigame> hold(this);
    pressed_ = true;
    // Decided at press time and read again at release: true only when the script set
    // clickAnywhereToCloseOk and the current resident message has an enabled OK button.
    luaMember("mdwrob") = luaMember("clickAnywhereToCloseOk").isTrue() && residentOkButton() != nullptr;
    forwardTouch("onTouchBegin", mouse);
    return false;
}

bool Minigame::onMouseMove(Kesh::MouseMessageData* mouse) {
    const Kesh::SmartPtr<Minigame> hold(this);
    forwardTouch("onTouchMove", mouse);
    return false;
}

bool Minigame::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    const Kesh::SmartPtr<Minigame> hold(this);
    // pressed_ is cleared before the touch is forwarded, so the game's onTouchEnd already sees the
    // release.
    pressed_ = false;
    forwardTouch("onTouchEnd", mouse);
    Kesh::SmartPtr<Kesh::Button> ok(residentOkButton());
    if (!ok || !mouse) return false;
    const bool anywhere = luaMember("mdwrob").isTrue();
    const bool onResident = resident_ && resident_->isInside(mouse->x, mouse->y);
    Kesh::GameNode* message = ok->getParent();
    // The release clicks OK when the press allowed click-anywhere, or when the release point lies
    // on the resident or on the message holding the button. A release elsewhere leaves the message
    // open.
    if (anywhere || onResident || (message && message->isInside(mouse->x, mouse->y))) ok->fireClick();
    return false;
}

// --- the resident ------------------------------------------------------------------------------

void Minigame::setupResident() {
    // The flag is set before the lookup, so a level without a "resident" child is not searched
    // again.
    if (residentSetUp_) return;
    residentSetUp_ = true;
    auto* node = getChild<Object>("resident");
    if (!node) return;
    // "noResident": the node goes, and with it everything the messages
    // and expressions would change.
    if (luaMember("noResident").isTrue()) {
        // resident_ stays null here, so every resident method afterwards returns early.
        node->setObsolete(true);
        return;
    }
    resident_ = node;
    // The resident id comes from the script's "residentId" string. Failing that, it is the
    // non-empty base of the current game level's resident. Otherwise it stays as it was.
    const LuaVar id = luaMember("residentId");
    if (id.isString()) {
        residentId_ = id.toString();
    } else if (auto* shift = dynamic_cast<GameLevel*>(BaseLevel::getCurrent())) {
        if (auto* levelResident = dynamic_cast<SpriteExt*>(shift->getResident()))
            if (const utf8string base = levelResident->getBase(); !base.empty()) residentId_ = base;
    }
    // The resident is moved into a new circle sprite that takes its place in the tree, with a
    // sprite named "overlay" added to the circle after it. residentDisplay_ then refers to the
    // circle, so showing and hiding act on the whole group.
    if (luaMember("emotionalResident").isTrue()) {
        Kesh::SmartPtr<Kesh::Sprite> circle(new Kesh::Sprite(0, 0, imageNamed("tutorial_circle:minigames")));
        circle->setAnchorMode(Kesh::AnchorTop);
        Kesh::GameNode::insertAfter(node, circle.get());
        node->setAnchorMode(Kesh::AnchorBottom);
        node->setClipRect(-999, -999, -999 + 9999, -999 + 1413);
        circle->addChild(node);
        Kesh::SmartPtr<Kesh::Sprite> overlay(new Kesh::Sprite(0, 0, imageNamed("tutorial_overlay:minigames")));
        overlay->setName("overlay");
        overlay->setAnchorMode(Kesh::AnchorTop);
        circle->addChild(overlay.get());
        residentDisplay_ = circle;
    } else {
        residentDisplay_ = node;
        // Without the circle, the node itself is shown with the image "tutorial_<id>:minigames";
        // for example, id "nurse" gives "tutorial_nurse:minigames".
        node->setImage(imageNamed("tutorial_" + residentId_ + ":minigames"));
    }
    // The resident stays hidden until a message is shown.
    residentDisplay_->setVisible(false);
}

// Replaces any earlier message, shows and optionally moves the resident, and sets its expression.
// It then has the resident's Lua side build the dialog from a table holding textId, dialogId and
// an onClick callback.
void Minigame::showResidentMessage(const utf8string& textId, int e, const utf8string& kind,
                                   const Kesh::PointF& position) {
    if (!resident_) return;
    const Kesh::SmartPtr<Minigame> hold(this);
    const Kesh::SmartPtr<Object> resident(resident_);
    removeResidentMessage();
    if (residentDisplay_) {
        // The point (0,0) means "keep the current position".
        if (position.x != 0 || position.y != 0) residentDisplay_->setPosition(position);
        residentDisplay_->setVisible(true);
    }
    expression(e);
    // residentMessage and removeResidentMessage later find the dialog through this id.
    luaMember("residentMessageId") = textId;

    Kesh::LuaState* state = getLuaTable().getState();
    LuaVar message = state->newTable();
    message["textId"] = textId;
    message["dialogId"] = textId;
    // The message may outlive the container: a click then does nothing.
    Kesh::WeakRef<Minigame> self(this);
    Kesh::setLuaFunction(message["onClick"], [self, textId](LuaVar clicked) {
        const Kesh::SmartPtr<Minigame> minigame = self.lock();
        if (!minigame) return;
        Kesh::GameNode* node = nullptr;
        clicked.getCppObject(node);
        minigame->onResidentMessageClick(node, textId);
    });

    // "yesno" uses the yes/no builder, "ok" and "yes" share the OK builder, and any other kind,
    // including an empty one, gets a plain dialog.
    const char* show = kind == "yesno"                  ? "showYesNoMessage"
                       : kind == "ok" || kind == "yes" ? "showOkMessage"
                                                       : "showMessageDialog";
    const LuaVar made = resident->luaMember(show).callMethodIfCallable(message);
    Kesh::GameNode* dialog = nullptr;
    made.getCppObject(dialog);
    if (dialog && (kind == "ok" || kind == "yes")) {
        // hasButton is what lets residentOkButton find this dialog's button. A "yes" dialog reuses
        // the OK button with a different label.
        dialog->luaMember("hasButton") = true;
        if (kind == "yes")
            if (auto* button = dialog->getChild<Kesh::Button>("ok")) button->setTextId("BUTTON_YES");
    }
    if (dialog) {
        // After a while its buttons pulse between half and full opacity,
        // for as long as they live.
        const bool yesNo = kind == "yesno";
        // Only dialogs with buttons get the delayed blink; plain dialogs get no animation.
        const Kesh::ModifierPtr animation =
            yesNo || kind == "ok" || kind == "yes" ? Kesh::newSceneAnimation(utf8string()) : nullptr;
        if (animation) {
            const Kesh::ModifierPtr wait = animation->add(Kesh::ModifierDelay::create(kMessageBlinkDelayMs));
            Kesh::ModifierPtr blinks;
            // The comparison picks "yes" and "no" for a yes/no dialog and only "ok" otherwise. For
            // kind "ok", yesNo is false, and only "ok" gives strcmp(...) != 0 as false.
            for (const char* name : {"yes", "no", "ok"})
                if (Kesh::GameNode* button = (std::strcmp(name, "ok") != 0) == yesNo ? dialog->findChild(name, true)
                                                                                      : nullptr)
                    alongside(wait, blinks,
                              Kesh::ModifierBlink::create(button, 1.0f, 0.5f, kMessageBlinkMs, kMessageBlinkMs, 0, 0,
                                                          0, Kesh::easeInOut));
        }
        // The dialog becomes a child of the minigame, not of the resident.
        addChild(dialog);
    }
    resident->updateLinkedSprites();
    // residentDialog holds the node when the builder returned one, and otherwise the builder's raw
    // Lua result.
    if (dialog)
        luaMember("residentDialog").assignObject(dialog);
    else
        luaMember("residentDialog") = made;
}

// Asks the resident's Lua side to remove the dialog with the last recorded id. residentMessageId
// itself is not cleared.
void Minigame::removeResidentMessage() {
    if (!resident_) return;
    const Kesh::SmartPtr<Object> resident(resident_);
    resident->luaMember("removeMessageDialog").callMethodIfCallable(luaMember("residentMessageId"));
}

void Minigame::hideResidentDialog() {
    removeResidentMessage();
    if (residentDisplay_) residentDisplay_->setVisible(false);
}

// Closes the message, then passes the clicked node's name (empty for null) and the message id to
// the game's Lua "onResidentClick", if the game has one.
void Minigame::onResidentMessageClick(Kesh::GameNode* node, const utf8string& messageId) {
    const Kesh::SmartPtr<Minigame> hold(this);
    // The clicked node is held across the removal of its message.
    const Kesh::SmartPtr<Kesh::GameNode> holdNode(node);
    removeResidentMessage();
    if (!game_) return;
    const Kesh::SmartPtr<Kesh::Sprite> game(game_);
    Kesh::LuaState* state = game->getLuaTable().getState();
    game->luaMember("onResidentClick")
        .callMethodIfCallableWith({LuaVar(state, node ? node->getName() : utf8string()), LuaVar(state, messageId)});
}

// The dialog is found by searching the children recursively for a node whose name equals the
// recorded message id.
Kesh::GameNode* Minigame::residentMessage() const {
    const LuaVar id = luaMember("residentMessageId");
    if (!id.isString()) return nullptr;
    return findChild(id.toString(), true);
}

// Null unless the message carries hasButton and its "ok" button is enabled. A null result turns
// off both click-anywhere and release-to-close.
Kesh::Button* Minigame::residentOkButton() const {
    Kesh::GameNode* message = residentMessage();
    if (!message || !LuaVar(message->luaMember("hasButton")).isTrue()) return nullptr;
    auto* ok = message->getChild<Kesh::Button>("ok");
    return ok && ok->isEnabled() ? ok : nullptr;
}

// The magnitude of e picks a 1-based frame and its sign picks mirroring. For example, e = -3 shows
// frame 2 mirrored, and e = 0 keeps the frame but clears the mirroring.
void Minigame::expression(int e) {
    if (!resident_) return;
    // 0 names no frame: the frame stays.
    if (e != 0) resident_->setFrame(std::abs(e) - 1);
    resident_->setFlipX(e < 0);
}

void Minigame::setResidentEmotion(const utf8string& emotion, const Kesh::PointF& position, float scale) {
    if (!resident_) return;
    // Builds "<id>_<emotion>:<id>", or "<id>:<id>" when the emotion is empty; for example, id
    // "nurse" with emotion "happy" gives "nurse_happy:nurse".
    const utf8string name = residentId_ + (emotion.empty() ? utf8string() : "_" + emotion) + ":" + residentId_;
    resident_->setImage(imageNamed(name));
    resident_->setPosition(position);
    resident_->setScale(scale);
    resident_->updateLinkedSprites();
}

// --- the patient card and the effects ------------------------------------------------------------

void Minigame::showPatientProfile() {
    // Works only for Patient characters. Each call replaces the previous portrait copy and
    // refreshes the name, age and hearts.
    const Kesh::SmartPtr<Patient> patient(dynamic_cast<Patient*>(getPatient()));
    if (!patient) return;
    if (patientCopy_) patientCopy_->setObsolete(true);
    patientCopy_ = nullptr;
    if (portrait_) {
        // The portrait is a separate copy of the patient, without its "station" appearance, so the
        // card never moves the real patient.
        Kesh::SmartPtr<Patient> copy(new Patient(*patient));
        copy->removeAppearance("station");
        copy->setAnchorMode(Kesh::AnchorTop);
        copy->setPosition(Kesh::PointF(0, 0));
        portrait_->addChild(copy.get());
        patientCopy_ = copy;
    }
    if (auto* name = getChild<Kesh::Label>("name"))
        Kesh::Label::setTextIdFormatted(name, "MINIGAME_PROFILE_NAME", {patient->getFullName()});
    // The age is formatted with the locale's digit-grouping symbol.
    if (auto* age = getChild<Kesh::Label>("age"))
        Kesh::Label::setTextIdFormatted(
            age, "MINIGAME_PROFILE_AGE",
            {utf8string::fromIntGrouped(patient->getAge(), Kesh::getDigitGroupingSymbol())});
    // The hearts bar is created once, under the first "health" node found; later calls only update
    // the hearts.
    if (!healthSprite_) {
        if (Kesh::GameNode* health = findChild("health", true)) {
            healthSprite_ = Kesh::SmartPtr<HealthSprite>(new HealthSprite(kCardHeartSpacing));
            health->addChild(healthSprite_.get());
        }
    }
    if (healthSprite_) healthSprite_->setHearts(patient->getHearts(), false);
}

// Plays the correct sound (timed games only) and particles at the node's centre, or at the game's
// origin, or at (0,0) when there is neither, shifted by offset. It then checks the goal and
// refreshes the card.
void Minigame::scoreEffect(Kesh::GameNode* node, const Kesh::PointF& offset, float scale, bool flag) {
    (void)flag;
    const Kesh::SmartPtr<Minigame> hold(this);
    if (const Kesh::ModifierPtr animation = Kesh::newSceneAnimation("Minigame score")) {
        if (isTimed())
            animation->add(Kesh::ModifierSound::createByName("minigame_correct:sound", 0.4f, 0.0f, 1.0f, 0));
        Kesh::PointF at;
        if (node)
            at = Kesh::GameNode::convertPoint(node->localCenter(), node, this);
        else if (game_)
            at = Kesh::GameNode::convertPoint(Kesh::PointF(0, 0), game_.get(), this);
        at = Kesh::PointF(at.x + offset.x, at.y + offset.y);
        animation->add(Kesh::makeModifierParticles(this, Kesh::ParticleEffect::findLibrary("effects:particles"),
                                                   "minigame_good", at.x, at.y, scale));
    }
    // The goal check runs even when no animation could be made.
    if (goalReached()) finish();
    showPatientProfile();
}

void Minigame::doWrongEffect() {
    // The incorrect sound plays only in timed games.
    if (isTimed()) playAtVolume("minigame_incorrect:sound", 0.6f);
}

// Follows patient, then disease, then current step, returning null at the first missing link.
TreatmentStep* Minigame::getTreatment() const {
    Character* patient = getPatient();
    const std::shared_ptr<Disease> disease = patient ? patient->getDisease() : nullptr;
    return disease ? disease->getCurrentStep().get() : nullptr;
}
