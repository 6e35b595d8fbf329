/*
 * Wires the options page's switches and sliders to the settings, the sound manager, the window and
 * the current profile's difficulty. setup sets each control's value before storing its handler,
 * and every handler then saves at once. Each frame tick re-clips the volume fills at their knobs
 * and enables the full-screen switch only where the window can switch. While the effects knob is
 * held, tick also plays a sample chosen by sampleNumber, spaced by clock_.
 */
#include "game/dialogs/settings_dialog.h"

#include <cmath>

#include "application/game_settings.h"
#include "application/player_manager.h"
#include "game/progress/player.h"
#include "game/world/level/game_level.h"
#include "media/sound/sound_manager.h"
#include "platform/win32.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "widgets/button.h"
#include "widgets/slider.h"
#include "widgets/switch.h"
#include "window/game_window.h"

using Kesh::utf8string;

namespace {

// The fills and their sliders.
const char* const kFills[][2] = {{"slider_back_1", "slider_musicvol"}, {"slider_back_2", "slider_fxvol"}};

// Each of these three returns null while there is no application instance, and every caller checks
// for that.
Kesh::GameSettings* settings() {
    Kesh::Application* a = Kesh::Application::instance;
    return a ? a->getSettings().get() : nullptr;
}

Kesh::SoundManager* sounds() {
    Kesh::Application* a = Kesh::Application::instance;
    return a ? a->getSoundManager().get() : nullptr;
}

Kesh::GameWindow* window() {
    Kesh::Application* a = Kesh::Application::instance;
    return a ? a->getWindow().get() : nullptr;
}

}  // namespace

// The clock defaults to the platform's 64-bit millisecond time; setClock can replace it.
SettingsDialog::SettingsDialog() : clock_([] { return Kesh::Platform::timeGetTime64(); }) { setLuaClass("SettingsDialog"); }

// A missing control is skipped, so setup can pass a slider it did not find. The handler holds only
// a weak reference and ignores the Lua argument, so a call after the dialog is gone does nothing.
void SettingsDialog::wire(Kesh::GameNode* control, const char* field, void (SettingsDialog::*handler)()) {
    if (!control) return;
    Kesh::WeakRef<SettingsDialog> self(this);
    Kesh::setLuaFunction(control->luaMember(field), [self, handler](Kesh::LuaVar) {
        if (Kesh::SmartPtr<SettingsDialog> dialog = self.lock()) ((*dialog).*handler)();
    });
}

// --- setup ------------------------------------------------------------------------------------

void SettingsDialog::setup(const Kesh::LuaVar& table) {
    // The base setup runs first so the blueprint's children exist for the lookups below. The
    // full-screen switch shows the window's real state, not the stored setting, and each switch is
    // checked before its handler is stored, as with the sliders.
    DialogEx::setup(table);
    Kesh::GameSettings* options = settings();
    if (auto* fullscreen = getChild<Kesh::Switch>("switch_fullscreen")) {
        fullscreen->setExtraSprite(getChild<Kesh::Sprite>("label_fullscreen"));
        Kesh::GameWindow* w = window();
        fullscreen->setChecked(w && w->isFullScreen());
        wire(fullscreen, "checkedChanged", &SettingsDialog::onFullscreenChanged);
    }
    if (auto* hints = getChild<Kesh::Switch>("switch_showhints")) {
        hints->setExtraSprite(getChild<Kesh::Sprite>("label_showhints"));
        hints->setChecked(options && options->getBool("usehints"));
        wire(hints, "checkedChanged", &SettingsDialog::onShowHintsChanged);
    }
    // Each fill takes its slider's anchor and is placed before the knob holder among its siblings,
    // so it is drawn beneath the knob; hold keeps a reference to the fill while insertBefore moves
    // it.
    for (const auto& pair : kFills) {
        auto* fill = getChild<Kesh::Sprite>(pair[0]);
        auto* slider = getChild<Kesh::Slider>(pair[1]);
        if (!fill || !slider || !slider->getKnobHolder()) continue;
        fill->setAnchor(slider->anchor);
        Kesh::SmartPtr<Kesh::Sprite> hold(fill);
        Kesh::GameNode::insertBefore(slider->getKnobHolder(), fill);
    }
    auto* music = getChild<Kesh::Slider>("slider_musicvol");
    auto* effects = getChild<Kesh::Slider>("slider_fxvol");
    if (music && options) music->setValue(options->musicVolume());
    if (effects && options) effects->setValue(options->soundVolume());
    // Stored after the values: opening the page changes nothing.
    wire(music, "valueChanged", &SettingsDialog::onMusicVolumeChanged);
    wire(effects, "valueChanged", &SettingsDialog::onSoundVolumeChanged);

    // Within a shift the difficulty section, its three switches and their labels are marked
    // obsolete, and setup returns before any difficulty handler is wired.
    if (dynamic_cast<GameLevel*>(BaseLevel::getCurrent())) {
        if (Kesh::GameNode* section = findChild("diff", true)) section->setObsolete(true);
        for (int i = 0; i < 3; ++i) {
            const utf8string name = "d" + utf8string::fromInt(i);
            if (Kesh::GameNode* level = findChild(name, true)) level->setObsolete(true);
            if (Kesh::GameNode* label = findChild("label_" + name, true)) label->setObsolete(true);
        }
        return;
    }
    // Without a profile no difficulty is checked, and none changes.
    if (const Player* player = getCurrentPlayer()) {
        // A stored difficulty outside 0..2 finds no switch, so none is checked.
        if (auto* chosen = getChild<Kesh::Switch>("d" + utf8string::fromInt(player->getDifficulty())))
            chosen->setChecked(true);
    }
    for (int i = 0; i < 3; ++i) {
        const utf8string name = "d" + utf8string::fromInt(i);
        auto* level = getChild<Kesh::Switch>(name);
        if (!level) continue;
        level->setExtraSprite(getChild<Kesh::Sprite>("label_" + name));
        wire(level, "checkedChanged", &SettingsDialog::onDifficultyChanged);
    }
}

// --- frames -------------------------------------------------------------------------------------

void SettingsDialog::updateSliderFills() {
    // The clip starts at the fill's left edge and reaches the knob holder: a fill at x 100 with
    // the knob holder at x 250 shows 150 wide.
    for (const auto& pair : kFills) {
        auto* fill = getChild<Kesh::Sprite>(pair[0]);
        auto* slider = getChild<Kesh::Slider>(pair[1]);
        if (!fill || !slider || !slider->getKnobHolder()) continue;
        const float left = fill->getLeft();
        fill->setClipRect(left, -999, slider->getKnobHolder()->getX() - left, 9999);
    }
}

void SettingsDialog::onShow() {
    // Fills are clipped before the base show, so the first frame already shows them cut at the
    // knobs.
    updateSliderFills();
    DialogEx::onShow();
}

// The value is scaled into kSamples bands of 0..max+1. For a maximum of 99, value 50 gives
// floor(350 / 100) + 1 = 4 and value 99 gives floor(6.93) + 1 = 7. A non-positive or NaN range,
// and any result outside 1..7, give 1.
int SettingsDialog::sampleNumber(float value, float maxValue) {
    const double range = double(maxValue) + 1;
    if (!(range > 0)) return 1;
    const double n = std::floor(double(value) * kSamples / range) + 1;
    return n >= 1 && n <= kSamples ? int(n) : 1;  // NaN too
}

void SettingsDialog::tick(int dt) {
    DialogEx::tick(dt);
    Kesh::GameWindow* w = window();
    if (auto* fullscreen = getChild<Kesh::Switch>("switch_fullscreen"); fullscreen && w)
        fullscreen->setEnabled(w->isFullScreen() ? w->hasClientArea() : w->ownsWindow());
    updateSliderFills();
    // Without a clock the time reads 0, which never passes the spacing test below, so no sample
    // plays.
    lastTickTime_ = clock_ ? clock_() : 0;
    auto* effects = getChild<Kesh::Slider>("slider_fxvol");
    Kesh::Button* knob = effects ? effects->getButton() : nullptr;
    if (!knob || !(knob->getState() & Kesh::Button::Pressed)) return;
    // A sample is due only once more than kSampleSpacingMs have passed: after one at 1000, a tick
    // at 1500 still waits and one at 1501 plays. The time is stored even when the sound is
    // missing.
    if (lastTickTime_ <= lastSliderSoundTime_ + kSampleSpacingMs) return;
    lastSliderSoundTime_ = lastTickTime_;
    Kesh::Application* a = Kesh::Application::instance;
    const utf8string name = "slider_" + utf8string::fromInt(sampleNumber(effects->getValue(), effects->getMaxValue())) +
                            ":sound";
    if (auto sample = a && a->getResourceManager() ? a->getResourceManager()->getSound(name) : nullptr)
        sample->play(1.0f, 0.0f, 1.0f, false);
}

// --- changes --------------------------------------------------------------------------------------

void SettingsDialog::onSoundVolumeChanged() {
    // The moved knob changes the fill, so it is re-clipped before the volume is applied and saved.
    updateSliderFills();
    auto* effects = getChild<Kesh::Slider>("slider_fxvol");
    if (!effects) return;
    const float v = effects->getValue();
    if (Kesh::SoundManager* manager = sounds()) manager->setSoundVolume(v);
    if (Kesh::GameSettings* options = settings()) {
        options->setSoundVolume(v);
        options->save();
    }
}

void SettingsDialog::onMusicVolumeChanged() {
    updateSliderFills();
    auto* music = getChild<Kesh::Slider>("slider_musicvol");
    if (!music) return;
    const float v = music->getValue();
    if (Kesh::SoundManager* manager = sounds()) manager->setMusicVolume(v);
    if (Kesh::GameSettings* options = settings()) {
        options->setMusicVolume(v);
        options->save();
    }
}

void SettingsDialog::onShowHintsChanged() {
    auto* hints = getChild<Kesh::Switch>("switch_showhints");
    Kesh::GameSettings* options = settings();
    if (!options) return;
    options->setBool("usehints", hints && hints->isChecked());
    options->save();
}

void SettingsDialog::onFullscreenChanged() {
    auto* fullscreen = getChild<Kesh::Switch>("switch_fullscreen");
    const bool on = fullscreen && fullscreen->isChecked();
    // The setting is saved before the window switches.
    if (Kesh::GameSettings* options = settings()) {
        options->setFullscreen(on);
        options->save();
    }
    if (Kesh::GameWindow* w = window()) w->setFullScreen(on);
}

// This runs for any difficulty switch's change. The first checked switch in order 0..2 sets the
// difficulty, and then the profiles are saved. With no profile, or no switch checked, nothing
// changes.
void SettingsDialog::onDifficultyChanged() {
    Player* player = getCurrentPlayer();
    if (!player) return;
    for (int i = 0; i < 3; ++i) {
        auto* level = getChild<Kesh::Switch>("d" + utf8string::fromInt(i));
        if (!level || !level->isChecked()) continue;
        player->setDifficulty(i);
        if (Kesh::PlayerManager* players = DialogEx::appPlayerManager()) players->save();
        return;
    }
}

void SettingsDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "SettingsDialog", "DialogEx");
}
