#pragma once
// SettingsDialog: the options page beside the menu ("settings"), Lua class
// "SettingsDialog" on "DialogEx", created by that name through the game's
// class registry. It wires the controls of its blueprint, found by name:
// the switches "switch_fullscreen" and "switch_showhints", the sliders
// "slider_musicvol" and "slider_fxvol" with their fills "slider_back_1" and
// "slider_back_2" (clipped at the knob, drawn behind it), and the
// difficulty switches "d0".."d2" in the section "diff", which a shift
// removes. "label_" + a switch's name is that switch's extra sprite.
//
// Opening it writes nothing. Each change is written at once: "fullscreen"
// (before the window switches), "usehints", "musicvolume" and
// "soundvolume" to the settings ("registry.lua"), the difficulty to the
// profile ("players.dtt"). While the effects knob is held the sample
// "slider_<n>:sound" plays at most every 500 ms, n = floor(v x 7 / (m + 1))
// + 1 for the value v and the maximum m (1 whenever that is no number of
// 1..7). A control the blueprint lacks is skipped with what uses it.

#include <cstdint>
#include <functional>

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class SettingsDialog : public DialogEx {
public:
    static constexpr uint64_t kSampleSpacingMs = 500;
    static constexpr int kSamples = 7;

    SettingsDialog();
    void setup(const Kesh::LuaVar& table) override;
    // The full-screen switch's state, the fills, and the effects sample.
    void tick(int dt) override;

    // The sample's number for a value and a maximum.
    static int sampleNumber(float value, float maxValue);
    // The milliseconds clock the sample's spacing follows (the system's by
    // default).
    void setClock(std::function<uint64_t()> clock) { clock_ = std::move(clock); }
    // When the last effects sample was due (its sound played when the game
    // has it).
    uint64_t getLastSampleTime() const { return lastSliderSoundTime_; }

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    void onShow() override;

private:
    // Each fill clipped from its left edge to its slider's knob.
    void updateSliderFills();
    void onFullscreenChanged();
    void onShowHintsChanged();
    void onMusicVolumeChanged();
    void onSoundVolumeChanged();
    void onDifficultyChanged();
    // A native handler in the control's Lua field.
    void wire(Kesh::GameNode* control, const char* field, void (SettingsDialog::*handler)());

    std::function<uint64_t()> clock_;
    uint64_t lastTickTime_ = 0;
    uint64_t lastSliderSoundTime_ = 0;
};
