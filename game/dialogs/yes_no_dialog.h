#pragma once
// YesNoDialog: the game's question and message box, Lua class "YesNoDialog"
// on "DialogEx", created by that name through the game's class registry.
//
// A question made by the creators below is named after its text id, shows
// the texts of its message and header ids in its child labels "message" and
// "header", and answers through its child buttons "button_yes" and
// "button_no"; in message mode only the first one shows, centred and
// labelled "BUTTON_OK". The dialog grows by the message's height: the
// buttons stand that much lower than in the blueprint, and the dialog is
// that much taller. Until a script or the game gives a button its own
// "onClick", the buttons (and "button_close") fade the dialog out without
// its "onClose"; a press and a release outside close it (with "onClose").
//
// Lua: the properties "yes" and "no" (the Yes and No buttons' "onClick"),
// and the functions YesNoDialog.createYesNoDialog and
// YesNoDialog.createMessageDialog, each taking a text id or a table
// { name, message id, header id, blueprint, scene }. Setup keys: "text" and
// "header" (text ids: the texts are set), "type" = "message", and "yes" and
// "no", callbacks kept in the dialog's own table for scripts (a text is
// evaluated as a Lua expression first).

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
    // DialogEx's setup, then the keys above; it always closes on a click
    // outside.
    void setup(const Kesh::LuaVar& table) override;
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

    // Shows the texts (display texts, not ids) in the child labels, gives
    // the buttons their fade-out, and grows the dialog by the message's
    // scaled height, measured from the blueprint's height and buttons.
    void setTexts(const Kesh::utf8string& message, const Kesh::utf8string& header);
    // Hides and disables the No button; the Yes button stands centred and
    // reads the text of "BUTTON_OK".
    void setMessageMode();

    const Kesh::utf8string& getMessageText() const { return messageText_; }
    const Kesh::utf8string& getHeaderText() const { return headerText_; }
    Kesh::Button* getYesButton() const { return yesButton_.get(); }
    Kesh::Button* getNoButton() const { return noButton_.get(); }
    // What answering yes calls: the Yes button's "onClick" (the dialog's
    // own field "yes" when it has no Yes button); the same for no. Game
    // code assigns its own callbacks there.
    Kesh::LuaTableRef yes() const { return yesButton_ ? yesButton_->getOnClick() : (*this)["yes"]; }
    Kesh::LuaTableRef no() const { return noButton_ ? noButton_->getOnClick() : (*this)["no"]; }
    // The Lua properties: the button's "onClick" (nil without the button);
    // a value stored there (nothing without the button).
    Kesh::LuaVar getYes() const;
    void setYes(const Kesh::LuaVar& value);
    Kesh::LuaVar getNo() const;
    void setNo(const Kesh::LuaVar& value);

private:
    void findChildren();

    Kesh::utf8string messageText_;
    Kesh::utf8string headerText_;
    Kesh::SmartPtr<Kesh::Label> headerLabel_;
    Kesh::SmartPtr<Kesh::Label> messageLabel_;
    Kesh::SmartPtr<Kesh::Button> yesButton_;
    Kesh::SmartPtr<Kesh::Button> noButton_;
    // The blueprint's height and buttons' y, taken when the texts are
    // first set: the dialog grows from them.
    bool layoutTaken_ = false;
    float baseHeight_ = 0;
    float yesBaseY_ = 0;
    float noBaseY_ = 0;
};
