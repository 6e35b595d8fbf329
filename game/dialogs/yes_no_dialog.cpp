/*
 * Builds question and message boxes in three ways: from native callers through create and its
 * wrappers, from Lua through two class functions, and from a setup table. Texts reach the widgets
 * only through setTexts, which looks up the child widgets again, records the blueprint's height
 * and button positions on its first call only, gives the buttons their default fade-out and grows
 * the layout by the message's height. setMessageMode acts on the buttons found by the last lookup,
 * so it has effect only after setTexts. The yes and no properties read and write the buttons'
 * onClick slots.
 */
#include "game/dialogs/yes_no_dialog.h"

#include "files/data_manager.h"
#include "scenes/scene.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

namespace {

// Gives an empty text when there is no application or no data manager.
Kesh::utf8string textOf(const Kesh::utf8string& id) {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::DataManager* texts = app ? app->getDataManager().get() : nullptr;
    return texts ? texts->getText(id) : Kesh::utf8string();
}

// The Lua creators: a text id (in the current scene, with the header id
// made from it), or a table { name, message id, header id, blueprint,
// scene }.
using Creator = YesNoDialog* (*)(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&,
                                  const Kesh::utf8string&, Kesh::Scene*);

// A string serves as both name and message id, with an empty header id so that create derives
// "<id>_HEADER", in the scene now current. The blueprint parameter is used only for this string
// form; a table supplies its own fields in order. A fifth field that is not a Scene gives a null
// scene, so create returns null; any other argument also gives null.
YesNoDialog* createFromLua(const Kesh::LuaVar& argument, Creator create, const char* blueprint) {
    if (argument.isString())
        return create(argument.toString(), argument.toString(), Kesh::utf8string(), blueprint,
                      DialogEx::appCurrentScene());
    if (!argument.isTable()) return nullptr;
    Kesh::GameNode* node = nullptr;
    argument.get(5).getCppObject(node);
    return create(argument.get(1).asString(), argument.get(2).asString(), argument.get(3).asString(),
                  argument.get(4).asString(), dynamic_cast<Kesh::Scene*>(node));
}

}  // namespace

YesNoDialog::YesNoDialog() { setLuaClass("YesNoDialog"); }

void YesNoDialog::setup(const Kesh::LuaVar& table) {
    DialogEx::setup(table);
    const Kesh::LuaVar text = table.get("text");
    if (text.isString()) {
        const Kesh::LuaVar header = table.get("header");
        // The header is looked up only when it is a non-empty string; otherwise the header shows
        // empty, unlike create, which falls back to "<text>_HEADER".
        const bool hasHeader = header.isString() && !header.toString().empty();
        setTexts(textOf(text.toString()), hasHeader ? textOf(header.toString()) : Kesh::utf8string());
    }
    // With no "text" key, setTexts has not run, no buttons have been found, and message mode
    // changes nothing.
    if (table.get("type").isString() && table.get("type").toString() == "message") setMessageMode();
    // Kept for scripts in the dialog's own table, past the properties: the
    // buttons keep their handlers.
    for (const char* key : {"yes", "no"}) luaTable.adoptCallback(table, key);
    // Set after the base setup, so it holds whatever that setup chose.
    setCloseOnClickOutside(true);
}

YesNoDialog* YesNoDialog::create(const Kesh::utf8string& name, const Kesh::utf8string& messageId,
                                 const Kesh::utf8string& headerId, const Kesh::utf8string& blueprint,
                                 Kesh::Scene* scene) {
    if (!scene) return nullptr;
    // An existing dialog of the same name is removed first, so repeating a question replaces it
    // instead of stacking a second one.
    scene->removeDialogByName(name);
    Kesh::Dialog* made = scene->createDialogByName(blueprint);
    auto* dialog = dynamic_cast<YesNoDialog*>(made);
    if (!dialog) {
        // A dialog of another class is removed again, so it does not stay in the scene's list.
        if (made) scene->removeDialog(made);
        return nullptr;
    }
    dialog->setName(name);
    // For example, messageId "QUIT" with no header id shows the texts of "QUIT" and "QUIT_HEADER".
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
    // The text id doubles as the dialog's name, so a scene holds one dialog per id.
    return create(textId, textId, headerId, "yes_no", scene);
}

YesNoDialog* YesNoDialog::createOk(const Kesh::utf8string& textId, const Kesh::utf8string& headerId,
                                   Kesh::Scene* scene) {
    return createMessage(textId, textId, headerId, "yes_no", scene);
}

// Looked up anew on each call; a missing child leaves its pointer empty, and every user checks it.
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
    // Only the first call records the base layout, so later calls grow from the blueprint and not
    // from an already grown dialog: a message 40 high on a dialog 200 high gives 240 each time,
    // not 240 and then 280.
    if (!layoutTaken_) {
        layoutTaken_ = true;
        baseHeight_ = getHeight();
        yesBaseY_ = yesButton_ ? yesButton_->getY() : 0;
        noBaseY_ = noButton_ ? noButton_->getY() : 0;
    }
    // Each button fades the dialog out, without its "onClose", until it is
    // given a reaction of its own.
    Kesh::WeakRef<YesNoDialog> self(this);
    auto fadeOut = [self]() {
        if (Kesh::SmartPtr<YesNoDialog> dialog = self.lock()) dialog->startHideAnimation();
    };
    for (Kesh::Button* button : {yesButton_.get(), noButton_.get(), getChild<Kesh::Button>("button_close")}) {
        // Only buttons that already have a Lua table get the fade-out, and it overwrites their
        // onClick, so a handler set before setTexts is lost.
        if (button && button->getLuaTable().isTable()) Kesh::setLuaFunction(button->getOnClick(), fadeOut);
    }
    if (headerLabel_) headerLabel_->setText(header);
    // Without a message label, the header is still set but the layout keeps its size.
    if (!messageLabel_) return;
    messageLabel_->setText(message);
    // The growth is the label's height times its vertical scale; a label 30 high at scaleY 0.5
    // moves the buttons 15 down.
    const float grow = messageLabel_->getHeight() * messageLabel_->scaleY;
    if (yesButton_) yesButton_->setY(yesBaseY_ + grow);
    if (noButton_) noButton_->setY(noBaseY_ + grow);
    setHeight(baseHeight_ + grow);
}

void YesNoDialog::setMessageMode() {
    // The No button is also disabled, so it takes no input while hidden.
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

// Gives nil when the dialog has no such button.
Kesh::LuaVar YesNoDialog::getYes() const { return yesButton_ ? yesButton_->getOnClick().toLuaVar() : Kesh::LuaVar(); }
Kesh::LuaVar YesNoDialog::getNo() const { return noButton_ ? noButton_->getOnClick().toLuaVar() : Kesh::LuaVar(); }

void YesNoDialog::setYes(const Kesh::LuaVar& value) {
    // Without the button the value is dropped, whereas yes() and no() fall back to the dialog's
    // own fields.
    if (yesButton_) yesButton_->getOnClick() = value;
}

void YesNoDialog::setNo(const Kesh::LuaVar& value) {
    if (noButton_) noButton_->getOnClick() = value;
}

void YesNoDialog::registerLuaClass(Kesh::LuaState* state) {
    // The getters and setters work directly on the buttons' onClick slots.
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<DialogEx>(state, "YesNoDialog", "DialogEx");
    Kesh::LuaClassBinder<YesNoDialog>(state, cls)
        .getter("yes", [](YesNoDialog* self) { return self->getYes(); })
        .setter("yes", [](YesNoDialog* self, Kesh::LuaVar value) { self->setYes(value); })
        .getter("no", [](YesNoDialog* self) { return self->getNo(); })
        .setter("no", [](YesNoDialog* self, Kesh::LuaVar value) { self->setNo(value); });
    // Called in the dot form, with the one argument.
    Kesh::setLuaFunction(Kesh::LuaTableRef(cls, Kesh::LuaVar(state, "createYesNoDialog")),
                         [](Kesh::LuaVar argument) -> Kesh::GameNode* {
                             // Passes the blueprint "yes_no", which only the string form uses.
                             return createFromLua(argument, &YesNoDialog::create, "yes_no");
                         });
    Kesh::setLuaFunction(Kesh::LuaTableRef(cls, Kesh::LuaVar(state, "createMessageDialog")),
                         [](Kesh::LuaVar argument) -> Kesh::GameNode* {
                             // The same, through createMessage, so the dialog starts in message
                             // mode.
                             return createFromLua(argument, &YesNoDialog::createMessage, "yes_no");
                         });
}
