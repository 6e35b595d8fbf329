/*
 * Builds or selects a player profile from a typed name. Setup connects the name field's Lua
 * callbacks and the OK and Cancel buttons. onShow raises the volumes, sets the note sprites moving
 * and resets the difficulty switches. confirm either selects the existing profile of that name or
 * makes a new one, then records the checked difficulty, saves the profiles and tells the scene
 * "new_player". The volumes saved at show are put back only by cancel. tick counts down the
 * refused-character note and keeps the field focused. Every handler reaches the dialog through a
 * weak reference, so a callback that arrives after the dialog is gone does nothing.
 */
#include "game/dialogs/name_input_dialog.h"

#include <algorithm>
#include <memory>

#include "application/game_settings.h"
#include "application/player_manager.h"
#include "game/progress/player.h"
#include "media/sound/sound_manager.h"
#include "modifiers/modifier_position.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/script_globals.h"
#include "sprites/modifier_frame.h"
#include "widgets/button.h"
#include "widgets/input_label.h"
#include "widgets/switch.h"
#include "window/input_messages.h"

namespace {

// A full turn in radians, used as a wave bound for the note sprites.
constexpr float kTwoPi = 6.2831855f;

// A script global as a volume: a number, 0 otherwise.
float globalVolume(const char* name) {
    // A missing or non-numeric global gives 0, so the std::max in onShow then leaves the current
    // volume as it is.
    const Kesh::LuaVar value = Kesh::scriptGlobal(name);
    return value.isNumber() ? static_cast<float>(value.toNumber()) : 0.0f;
}

Kesh::SoundManager* soundManager() {
    Kesh::Application* app = Kesh::Application::instance;
    // Null without an application instance; callers then skip all sound work.
    return app ? app->getSoundManager().get() : nullptr;
}

}  // namespace

NameInputDialog::NameInputDialog() { setLuaClass("NameInputDialog"); }

// Releases the held references to the field and the OK button before the DialogEx destructor runs.
NameInputDialog::~NameInputDialog() {
    okButton_ = nullptr;
    nameField_ = nullptr;
}

void NameInputDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "NameInputDialog", "DialogEx");
}

// Searches below the dialog at any depth. The node is returned even when it is not a button or has
// no Lua table, and in that case no handler is set.
Kesh::GameNode* NameInputDialog::bindButton(const Kesh::utf8string& name, void (NameInputDialog::*handler)()) {
    Kesh::GameNode* node = findChild(name, true);
    auto* button = dynamic_cast<Kesh::Button*>(node);
    if (button && button->getLuaTable().isTable()) {
        // A weak reference, so a click that arrives after the dialog is destroyed calls nothing.
        Kesh::WeakRef<NameInputDialog> self(this);
        Kesh::setLuaFunction(button->getOnClick(), [self, handler]() {
            if (Kesh::SmartPtr<NameInputDialog> dialog = self.lock()) (dialog.get()->*handler)();
        });
    }
    return node;
}

void NameInputDialog::setup(const Kesh::LuaVar& table) {
    DialogEx::setup(table);
    // The field's three callbacks are set only when it has a Lua table; without them, typing never
    // enables OK, because textChanged is the only path to updateOkButton.
    nameField_ = getChild<Kesh::InputLabel>("input_name");
    Kesh::WeakRef<NameInputDialog> self(this);
    if (nameField_ && nameField_->getLuaTable().isTable()) {
        Kesh::setLuaFunction(nameField_->luaMember("textChanged"), [self]() {
            if (Kesh::SmartPtr<NameInputDialog> dialog = self.lock()) dialog->updateOkButton();
        });
        Kesh::setLuaFunction(nameField_->luaMember("onReturn"), [self]() {
            if (Kesh::SmartPtr<NameInputDialog> dialog = self.lock()) dialog->confirm();
        });
        Kesh::setLuaFunction(nameField_->luaMember("onRefused"), [self]() {
            if (Kesh::SmartPtr<NameInputDialog> dialog = self.lock()) dialog->showRefusedNote();
        });
    }
    // Binding and fetching both find the same child by name, so OK gets its click handler and is
    // then held for enabling.
    bindButton("BUTTON_OK", &NameInputDialog::confirm);
    okButton_ = getChild<Kesh::Button>("BUTTON_OK");
    // Stays disabled until textChanged reports a non-empty field.
    if (okButton_) okButton_->setEnabled(false);

    Kesh::PlayerManager* players = appPlayerManager();
    // With profiles already present, Cancel gets its handler and the blueprint's layout is left as
    // it is.
    if (players && !players->players.empty()) {
        bindButton("BUTTON_CANCEL", &NameInputDialog::cancel);
        return;
    }
    // The very first profile: there is nothing to go back to.
    if (Kesh::GameNode* cancelButton = findChild("BUTTON_CANCEL", true)) cancelButton->setObsolete(true);
    // With Cancel hidden, OK moves to the field's x with a top anchor, so it stands alone under
    // the field.
    if (okButton_) {
        if (nameField_) okButton_->setX(nameField_->getX());
        okButton_->setAnchorMode(Kesh::AnchorTop);
    }
}

bool NameInputDialog::onKeyDown(Kesh::KeyboardMessageData* key) {
    // The very first profile cannot be gone back from: Escape is no OK.
    Kesh::PlayerManager* players = appPlayerManager();
    // Returning false leaves Escape unhandled, so DialogEx's own Escape handling never runs while
    // no profile exists or there is no player manager.
    if (key && key->keyCode == Kesh::KeyCode::Escape && (!players || players->players.empty())) return false;
    return DialogEx::onKeyDown(key);
}

void NameInputDialog::onShow() {
    DialogEx::onShow();
    if (Kesh::SoundManager* sound = soundManager()) {
        // The volumes found are kept so that cancel can put them back; confirm instead writes the
        // raised ones into the settings when it makes a new profile.
        savedSoundVolume_ = sound->getSoundVolume();
        savedMusicVolume_ = sound->getMusicVolume();
        // The volume is only ever raised: a sound volume of 0.2 with defaultSoundVolume 0.7
        // becomes 0.7, while 0.9 stays 0.9.
        sound->setSoundVolume(std::max(savedSoundVolume_, globalVolume("defaultSoundVolume")));
        sound->setMusicVolume(std::max(savedMusicVolume_, globalVolume("defaultMusicVolume")));
    }

    // The floating sprites bob and sway, each at its own pace.
    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(Kesh::utf8string());
    // Covers NOTE1 to NOTE4, skipping any that are missing; nothing moves if no animation could be
    // created.
    for (int k = 0; animation && k < 4; ++k) {
        auto* note = getChild<Kesh::Sprite>("NOTE" + Kesh::utf8string::fromInt(k + 1));
        if (!note) continue;
        // Timings differ per note, so no two notes move in step. For example, k=0 gives 1000 and
        // 2000, and k=3 gives 478 and 2669.
        const int bob = 1000 - 174 * k, sway = 2000 + 223 * k;
        animation->add(Kesh::ModifierFrame::create(note, 60, -1, 1));
        animation->add(Kesh::ModifierPositionWave::createVertical(note, note->getY(), {6, 6}, {0, kTwoPi}, bob, bob)
                           ->withRepeat(-1));
        animation->add(
            Kesh::ModifierPositionWave::createHorizontal(note, note->getX(), {kTwoPi, 6}, {0, kTwoPi}, sway, sway)
                ->withRepeat(-1));
    }

    if (nameField_) nameField_->setFocused(true);
    // D1 is checked on every show, so an earlier choice never carries over.
    if (auto* normal = getChild<Kesh::Switch>("D1")) normal->setChecked(true);
    // Each switch D0 to D2 that is present gets its LABEL_Dn sprite as its extra sprite.
    for (int i = 0; i < 3; ++i) {
        const Kesh::utf8string name = "D" + Kesh::utf8string::fromInt(i);
        if (auto* difficulty = getChild<Kesh::Switch>(name))
            difficulty->setExtraSprite(getChild<Kesh::Sprite>("LABEL_" + name));
    }
}

void NameInputDialog::layout() {
    DialogEx::layout();
    Kesh::Scene* scene = appCurrentScene();
    if (!scene) return;
    // Centres the dialog on the scene. For example, a scene 1024 wide, a dialog 600 wide and an
    // anchor x of 0 give x = 212. Subtracting the anchor point allows for a scene whose origin is
    // offset.
    setX((scene->getWidth() - getWidth()) / 2 - scene->anchor.point.x);
    setY((scene->getHeight() - getHeight()) / 2 - scene->anchor.point.y);
}

void NameInputDialog::showRefusedNote() {
    Kesh::GameNode* note = getRefusedNote();
    if (!note) return;
    note->setVisible(true);
    // Each refused character restarts the countdown, so the note stays up for 2500 ms after the
    // last one.
    refusedNoteMs_ = kRefusedNoteMs;
}

void NameInputDialog::tick(int dt) {
    DialogEx::tick(dt);
    // The note hides only on the tick that crosses zero; after that the counter stays at or below
    // zero until the next refusal.
    if (refusedNoteMs_ > 0) {
        refusedNoteMs_ -= dt;
        if (refusedNoteMs_ <= 0)
            if (Kesh::GameNode* note = getRefusedNote()) note->setVisible(false);
    }
    // Focus is reclaimed every frame, so a click elsewhere never leaves typing without a target.
    if (nameField_ && !nameField_->isFocused()) nameField_->setFocused(true);
}

void NameInputDialog::updateOkButton() {
    // Tests the untrimmed text, so a name of only blanks enables OK, but confirm then rejects it
    // after trimming.
    if (okButton_ && nameField_) okButton_->setEnabled(!nameField_->getText().empty());
}

void NameInputDialog::confirm() {
    // Keeps this dialog alive through close and the scene command below.
    Kesh::SmartPtr<NameInputDialog> hold(this);
    // A second Return while the dialog fades out makes nothing twice.
    if (!nameField_ || getDialogState() != Kesh::DialogState::Open) return;
    Kesh::utf8string name = nameField_->getText();
    name.trim();
    if (name.empty()) return;
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::PlayerManager* players = appPlayerManager();
    // Without a player manager nothing is saved and the dialog stays open.
    if (!players) return;

    if (std::shared_ptr<Kesh::AbstractPlayer> existing = players->findPlayer(name)) {
        // The profile found, by its own name: a name that only matches as a
        // safe file name selects nothing byte for byte.
        players->selectPlayer(existing->getName());
    } else {
        // Only a new profile causes the current volumes to be written into the settings and saved.
        if (const auto& settings = app->getSettings()) {
            if (Kesh::SoundManager* sound = soundManager()) {
                settings->setSoundVolume(sound->getSoundVolume());
                settings->setMusicVolume(sound->getMusicVolume());
            }
            settings->save();
        }
        auto player = std::make_shared<Player>(name);
        // When the list was empty, the new profile is made current directly, even before it is in
        // the list.
        if (players->players.empty()) players->setCurrentPlayer(player);
        // Inserted at index 0, which is the first row of the player list.
        players->players.insert(0, player);
        // The revision is looked up by name once the profile is in the list.
        player->setRevision(players->getRevision(name));
        players->selectPlayer(name);
        // Progress is reset after selection, so the new profile starts a fresh game.
        player->resetProgress();
    }

    // Only a current profile that is a Player gets a difficulty. The first checked switch of D0 to
    // D2 gives 0, 1 or 2, and with none checked the difficulty is left unchanged.
    if (auto* current = dynamic_cast<Player*>(players->current.get())) {
        for (int i = 0; i < 3; ++i) {
            auto* difficulty = getChild<Kesh::Switch>("D" + Kesh::utf8string::fromInt(i));
            if (difficulty && difficulty->isChecked()) {
                current->setDifficulty(i);
                break;
            }
        }
    }
    players->save();

    Kesh::Scene* scene = appCurrentScene();
    if (scene) {
        // An open player list closes as well, before the scene hears new_player.
        if (Kesh::Dialog* list = scene->findDialog("player_select")) list->close();
    }
    close();
    // The scene hears the command after this dialog's close, with the dialog as the sender.
    if (scene) scene->handleCommand("new_player", this);
}

void NameInputDialog::cancel() {
    Kesh::SmartPtr<NameInputDialog> hold(this);
    // Only cancel puts the volumes back; after confirm the raised ones stay in effect.
    if (Kesh::SoundManager* sound = soundManager()) {
        sound->setSoundVolume(savedSoundVolume_);
        sound->setMusicVolume(savedMusicVolume_);
    }
    close();
}
