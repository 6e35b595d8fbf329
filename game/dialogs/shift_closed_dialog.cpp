/*
 * Plays the shift-closed notice. onShow resets the plate and caption and reads its timings through
 * timing. It then plays the sting, ducks the music in the application's animation tree, and builds
 * a scene animation whose plate branch ends by removing the dialog. The base class's onShow is not
 * called, and input is turned off last.
 */
#include "game/dialogs/shift_closed_dialog.h"

#include <algorithm>
#include <cstdint>

#include "game/progress/player.h"
#include "game/world/level/whole_numbers.h"
#include "media/sound/modifier_sound.h"
#include "media/sound/sound_manager.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

namespace {

// A share of a duration, in 64 bits so that a long one cannot wrap.
int part(int duration, int numerator, int denominator) {
    // Example: an appear of 1000 ms at 3/4 gives 750; the 64-bit product is saturated back into an
    // int.
    return WholeNumbers::saturated(int64_t(duration) * numerator / denominator);
}

Kesh::ModifierPtr scaleTo(Kesh::GameNode* node, float scale, int duration, Kesh::EaseCurve curve) {
    return Kesh::ModifierScale::create(node, scale, duration)->withCurve(curve);
}

}  // namespace

ShiftClosedDialog::ShiftClosedDialog() {
    setLuaClass("ShiftClosedDialog");
    setPlayShowHideSound(false);
}

int ShiftClosedDialog::timing(const char* key) {
    const Kesh::LuaVar value = luaMember(key);
    // Anything but a number or a string reads 0; the rest is made whole by WholeNumbers, and a
    // negative result is raised to 0.
    if (!value.isNumber() && !value.isString()) return 0;
    return std::max(0, WholeNumbers::fromNumber(value.toNumber()));
}

void ShiftClosedDialog::playSting() {
    Player* player = getCurrentPlayer();
    // A profile with a room name picks the guest-room sting; a sound that is not found is skipped.
    const char* key = player && player->hasRoomName() ? "qx_sting_ilvara:sound" : "qx_sting_dayend:sound";
    if (std::shared_ptr<Kesh::Sound> sting = Kesh::ModifierSound::findSound(key))
        sting->play(1.0f, 0.0f, 1.0f, false);
}

void ShiftClosedDialog::duckMusic(int delay) {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getAnimTree()) return;
    auto music = [](float volume, int time) {
        // Each step looks up the application again when it runs, since the chain can outlive the
        // notice and its scene.
        return Kesh::ModifierFunction::createDetached([volume, time] {
            Kesh::Application* app = Kesh::Application::instance;
            if (app && app->getSoundManager()) app->getSoundManager()->setStreamVolumeTimed(volume, time);
        });
    };
    // The chain waits delay ms, fades the music to 0.2 over kDuckFadeMs, waits kDuckHoldMs, then
    // fades back to 1.0 over kRestoreFadeMs.
    app->getAnimTree()
        ->add(Kesh::ModifierDelay::create(delay))
        ->add(music(kDuckedMusicVolume, kDuckFadeMs))
        ->add(Kesh::ModifierDelay::create(kDuckHoldMs))
        ->add(music(1.0f, kRestoreFadeMs));
}

void ShiftClosedDialog::onShow() {
    auto* back = getChild<Kesh::Sprite>("back");
    auto* caption = getChild<Kesh::Sprite>("level_closed");
    // Both sprites start at twice their size and invisible, so each show replays from the same
    // state.
    for (Kesh::Sprite* sprite : {back, caption}) {
        if (!sprite) continue;
        sprite->setScale(2.0f);
        sprite->setAlpha(0.0f);
    }
    const int initDelay = timing("initDelay");
    const int textDelay = timing("textDelay");
    const int appear = timing("appearDuration");
    const int show = timing("showDuration");
    const int remove = timing("removeDuration");

    playSting();
    duckMusic(initDelay);

    Kesh::ModifierPtr animation = Kesh::newSceneAnimation(Kesh::utf8string());
    if (animation) {
        Kesh::ModifierPtr start = animation->add(Kesh::ModifierDelay::create(initDelay));
        // Without its plate the notice still goes when the plate would have.
        Kesh::ModifierPtr gone;
        if (back) {
            // The plate fades in over three quarters of appear while it scales to 0.9 and back to
            // 1.0. It then holds for show, swells to 1.08, and shrinks to 0.5 as it fades out over
            // remove.
            start->add(Kesh::ModifierAlpha::create(back, 1.0f, part(appear, 3, 4)));
            Kesh::ModifierPtr shrink = start->add(scaleTo(back, 0.9f, appear, Kesh::easeOut))
                                           ->add(scaleTo(back, 1.0f, appear / 2, Kesh::easeIn))
                                           ->add(Kesh::ModifierDelay::create(show))
                                           ->add(scaleTo(back, 1.08f, remove / 2, Kesh::easeOut));
            shrink->add(scaleTo(back, 0.5f, remove, Kesh::easeIn));
            gone = shrink->add(Kesh::ModifierAlpha::create(back, 0.0f, remove));
        } else {
            // The delay lasts as long as the plate's steps: appear 400, show 1000 and remove 600
            // give 400 + 200 + 1000 + 300 + 600 = 2500 ms.
            const int64_t plate = int64_t(appear) + appear / 2 + show + remove / 2 + remove;
            gone = start->add(Kesh::ModifierDelay::create(WholeNumbers::saturated(plate)));
        }
        Kesh::WeakRef<ShiftClosedDialog> self(this);
        // The weak reference keeps this delayed removal from touching a dialog that is already
        // gone.
        gone->add(Kesh::ModifierDelay::create(kRemoveAfterMs))->add(Kesh::ModifierFunction::create(this, [self] {
            if (Kesh::SmartPtr<ShiftClosedDialog> dialog = self.lock()) dialog->removeFromScene();
        }));
        if (caption) {
            // The caption starts textDelay after the plate and goes straight from 2 to 1, without
            // the plate's dip to 0.9.
            Kesh::ModifierPtr in = start->add(Kesh::ModifierDelay::create(textDelay));
            in->add(Kesh::ModifierAlpha::create(caption, 1.0f, part(appear, 3, 4)));
            Kesh::ModifierPtr shrink = in->add(scaleTo(caption, 1.0f, appear, Kesh::easeIn))
                                           ->add(Kesh::ModifierDelay::create(show))
                                           ->add(scaleTo(caption, 1.08f, remove / 2, Kesh::easeOut));
            shrink->add(scaleTo(caption, 0.5f, remove, Kesh::easeIn));
            shrink->add(Kesh::ModifierAlpha::create(caption, 0.0f, remove));
        }
    }
    DialogEx::setInputActive(false);
}

void ShiftClosedDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "ShiftClosedDialog", "DialogEx");
}
