/*
 * Fills the unlock dialog from an entry of the level's introductions and handles its OK.
 * setUpFromEntry sets each child it finds and binds OK to onOk through a weak reference; onOk acts
 * once, fading the dialog out and starting the level's post-shift.
 */
#include "game/dialogs/gameplay_unlocked_dialog.h"

#include "files/data_manager.h"
#include "game/world/level/game_level.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

GameplayUnlockedDialog::GameplayUnlockedDialog() { setLuaClass("GameplayUnlockedDialog"); }

void GameplayUnlockedDialog::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<DialogEx>(state, "GameplayUnlockedDialog", "DialogEx");
}

void GameplayUnlockedDialog::setUpFromEntry(const LuaVar& entry) {
    // An entry that is not a table leaves the dialog as its blueprint made it.
    if (!entry.isTable()) return;
    if (auto* image = dynamic_cast<Sprite*>(findChild("UNLOCK", true))) {
        Application* app = Application::instance;
        ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        // Without a resource manager the image is set to null.
        image->setImage(resources ? resources->getImage(entry.get("imageId").toString()) : nullptr);
    }
    if (auto* header = dynamic_cast<Label*>(findChild("HEADER", true)))
        header->setText(appText(entry.get("headerId").toString()));
    if (auto* message = dynamic_cast<Label*>(findChild("MESSAGE", true)))
        message->setText(appText(entry.get("textId").toString()));
    const LuaVar tip = entry.get("subTextId");
    // TIP keeps its blueprint text unless "subTextId" is a string.
    if (auto* label = dynamic_cast<Label*>(findChild("TIP", true)); label && tip.isString())
        label->setText(appText(tip.toString()));
    if (auto* ok = dynamic_cast<Button*>(findChild("BUTTON_OK", true))) {
        WeakRef<GameplayUnlockedDialog> self(this);
        // The weak reference lets a click that comes after the dialog is gone do nothing.
        setLuaFunction(ok->getOnClick(), [self]() {
            if (SmartPtr<GameplayUnlockedDialog> dialog = self.lock()) dialog->onOk();
        });
    }
}

void GameplayUnlockedDialog::onOk() {
    if (acted_) return;
    acted_ = true;
    // The reference keeps the dialog alive through a hide that may take it out of its scene.
    SmartPtr<GameplayUnlockedDialog> hold(this);
    // The level goes on at once, under the dialog's fade.
    startHideAnimation();
    // Without a current level the dialog only fades.
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->startPostShift();
}
