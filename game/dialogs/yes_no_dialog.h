#pragma once
// YesNoDialog: Lua class "YesNoDialog" on "DialogEx",
// created by that name through the game's class registry. A question made
// by createYesNo keeps its message and header texts, and its Lua field
// "yes" holds what answering yes runs.

#include "dialogs/dialog_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Scene;
}

class YesNoDialog : public DialogEx {
public:
    YesNoDialog();
    static void registerLuaClass(Kesh::LuaState* state);
    using YesNoDialogFactory = Kesh::NodeFactory<YesNoDialog>;

    // A question from the blueprint "yes_no" in the scene's dialog list (not
    // shown), named textId, with the texts of textId and of headerId (of
    // textId + "_HEADER" when headerId is empty). A dialog of that name is
    // removed first. Null without a scene, or when the blueprint does not
    // make a YesNoDialog.
    static YesNoDialog* createYesNo(const Kesh::utf8string& textId, const Kesh::utf8string& headerId,
                                    Kesh::Scene* scene);

    void setTexts(const Kesh::utf8string& message, const Kesh::utf8string& header);
    const Kesh::utf8string& getMessageText() const { return messageText; }
    const Kesh::utf8string& getHeaderText() const { return headerText; }
    // The field that answering yes calls.
    Kesh::LuaTableRef yes() const { return (*this)["yes"]; }

private:
    Kesh::utf8string messageText;
    Kesh::utf8string headerText;
};
