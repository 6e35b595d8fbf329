#include "game/dialogs/yes_no_dialog.h"

#include "files/data_manager.h"
#include "scenes/scene.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

namespace {

Kesh::utf8string textOf(const Kesh::utf8string& id) {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::DataManager* texts = app ? app->getDataManager().get() : nullptr;
    return texts ? texts->getText(id) : Kesh::utf8string();
}

}  // namespace

YesNoDialog::YesNoDialog() { setLuaClass("YesNoDialog"); }

void YesNoDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "YesNoDialog", "DialogEx");
}

YesNoDialog* YesNoDialog::create(const Kesh::utf8string& name, const Kesh::utf8string& messageId,
                                 const Kesh::utf8string& headerId, const Kesh::utf8string& blueprint,
                                 Kesh::Scene* scene) {
    if (!scene) return nullptr;
    scene->removeDialogByName(name);
    Kesh::Dialog* made = scene->createDialogByName(blueprint);
    auto* dialog = dynamic_cast<YesNoDialog*>(made);
    if (!dialog) {
        if (made) scene->removeDialog(made);
        return nullptr;
    }
    dialog->setName(name);
    dialog->ownerScene_ = scene;
    dialog->setTexts(textOf(messageId), textOf(headerId.empty() ? messageId + "_HEADER" : headerId));
    return dialog;
}

YesNoDialog* YesNoDialog::createMessage(const Kesh::utf8string& name, const Kesh::utf8string& messageId,
                                        const Kesh::utf8string& headerId, const Kesh::utf8string& blueprint,
                                        Kesh::Scene* scene) {
    YesNoDialog* dialog = create(name, messageId, headerId, blueprint, scene);
    if (dialog) dialog->setMessageMode();
    return dialog;
}

YesNoDialog* YesNoDialog::createYesNo(const Kesh::utf8string& textId, const Kesh::utf8string& headerId,
                                      Kesh::Scene* scene) {
    return create(textId, textId, headerId, "yes_no", scene);
}

YesNoDialog* YesNoDialog::createOk(const Kesh::utf8string& textId, const Kesh::utf8string& headerId,
                                   Kesh::Scene* scene) {
    return createMessage(textId, textId, headerId, "yes_no", scene);
}

void YesNoDialog::findChildren() {
    headerLabel_ = getChild<Kesh::Label>("header");
    messageLabel_ = getChild<Kesh::Label>("message");
    yesButton_ = getChild<Kesh::Button>("button_yes");
    noButton_ = getChild<Kesh::Button>("button_no");
}

void YesNoDialog::setTexts(const Kesh::utf8string& message, const Kesh::utf8string& header) {
    messageText_ = message;
    headerText_ = header;
    findChildren();
    // Each button takes the dialog out of its scene until a script gives it
    // a reaction of its own.
    Kesh::WeakRef<YesNoDialog> self(this);
    auto dismiss = [self]() {
        Kesh::SmartPtr<YesNoDialog> dialog = self.lock();
        if (!dialog) return;
        if (Kesh::SmartPtr<Kesh::Scene> scene = dialog->ownerScene_.lock())
            scene->removeDialog(dialog.get());
        else
            dialog->removeFromScene();
    };
    for (Kesh::Button* button : {yesButton_.get(), noButton_.get(), getChild<Kesh::Button>("button_close")}) {
        if (button && button->getLuaTable().isTable()) Kesh::setLuaFunction(button->getOnClick(), dismiss);
    }
    if (headerLabel_) headerLabel_->setText(header);
    if (messageLabel_) messageLabel_->setText(message);
}

void YesNoDialog::setMessageMode() {
    if (noButton_) {
        noButton_->setVisible(false);
        noButton_->setEnabled(false);
    }
    if (yesButton_) {
        yesButton_->setAnchorMode(1);
        yesButton_->setX(getWidth() * 0.5f);
        yesButton_->setTextId("BUTTON_OK");
    }
}
