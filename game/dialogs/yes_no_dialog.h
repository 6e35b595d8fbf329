#pragma once
// YesNoDialog: Lua class "YesNoDialog" on "DialogEx", created by that name
// through the game's class registry. A question or message made by the
// creators below is named after its text id, shows the texts of its message
// and header ids in its child labels "message" and "header", and answers
// through its child buttons "button_yes" and "button_no"; in message mode
// only the first one shows, centred and labelled "BUTTON_OK". Until a script
// gives a button its own "onClick", the buttons (and "button_close") take the
// dialog away.

#include "game/dialogs/dialog_ex.h"
#include "scenes/scene.h"
#include "script/object_factory.h"
#include "widgets/button.h"

namespace Kesh {
class Label;
}  // namespace Kesh

class YesNoDialog : public DialogEx {
public:
    YesNoDialog();
    static void registerLuaClass(Kesh::LuaState* state);

    // A dialog from the blueprint in the scene's dialog list (not shown),
    // named name, with the texts of messageId and of headerId (of messageId
    // + "_HEADER" when headerId is empty). A dialog of that name is removed
    // first. Null without a scene, or when the blueprint does not make a
    // YesNoDialog.
    static YesNoDialog* create(const Kesh::utf8string& name, const Kesh::utf8string& messageId,
                               const Kesh::utf8string& headerId, const Kesh::utf8string& blueprint,
                               Kesh::Scene* scene);
    // create, then message mode.
    static YesNoDialog* createMessage(const Kesh::utf8string& name, const Kesh::utf8string& messageId,
                                      const Kesh::utf8string& headerId, const Kesh::utf8string& blueprint,
                                      Kesh::Scene* scene);
    // A question from the blueprint "yes_no", named textId.
    static YesNoDialog* createYesNo(const Kesh::utf8string& textId, const Kesh::utf8string& headerId,
                                    Kesh::Scene* scene);
    // The same as a message with one OK button.
    static YesNoDialog* createOk(const Kesh::utf8string& textId, const Kesh::utf8string& headerId,
                                 Kesh::Scene* scene);

    // Shows the texts (display texts, not ids) in the child labels.
    void setTexts(const Kesh::utf8string& message, const Kesh::utf8string& header);
    // Hides and disables the No button; the Yes button stands centred and
    // reads the text of "BUTTON_OK".
    void setMessageMode();

    const Kesh::utf8string& getMessageText() const { return messageText_; }
    const Kesh::utf8string& getHeaderText() const { return headerText_; }
    Kesh::Button* getYesButton() const { return yesButton_.get(); }
    Kesh::Button* getNoButton() const { return noButton_.get(); }
    // What answering yes calls: the Yes button's "onClick" (the dialog's
    // own field "yes" when it has no Yes button); the same for no.
    Kesh::LuaTableRef yes() const { return yesButton_ ? yesButton_->getOnClick() : (*this)["yes"]; }
    Kesh::LuaTableRef no() const { return noButton_ ? noButton_->getOnClick() : (*this)["no"]; }

private:
    void findChildren();

    Kesh::utf8string messageText_;
    Kesh::utf8string headerText_;
    Kesh::SmartPtr<Kesh::Label> headerLabel_;
    Kesh::SmartPtr<Kesh::Label> messageLabel_;
    Kesh::SmartPtr<Kesh::Button> yesButton_;
    Kesh::SmartPtr<Kesh::Button> noButton_;
    // The scene whose dialog list the creators put it in.
    Kesh::WeakRef<Kesh::Scene> ownerScene_;
};
