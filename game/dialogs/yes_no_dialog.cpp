#include "dialogs/yes_no_dialog.h"

#include "files/data_manager.h"
#include "scenes/scene.h"
#include "script/application.h"
#include "script/lua_binding.h"

YesNoDialog::YesNoDialog() { setLuaClass("YesNoDialog"); }

void YesNoDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "YesNoDialog", "DialogEx");
}

YesNoDialog* YesNoDialog::createYesNo(const Kesh::utf8string& textId, const Kesh::utf8string& headerId,
                                      Kesh::Scene* scene) {
    if (!scene) return nullptr;
    scene->removeDialogByName(textId);
    Kesh::Dialog* made = scene->createDialogByName("yes_no");
    auto* dialog = dynamic_cast<YesNoDialog*>(made);
    if (!dialog) {
        if (made) scene->removeDialog(made);
        return nullptr;
    }
    dialog->setName(textId);
    Kesh::Application* app = Kesh::Application::getInstance();
    Kesh::DataManager* texts = app ? app->getDataManager().get() : nullptr;
    if (texts) dialog->setTexts(texts->getText(textId), texts->getText(headerId.empty() ? textId + "_HEADER" : headerId));
    return dialog;
}

void YesNoDialog::setTexts(const Kesh::utf8string& message, const Kesh::utf8string& header) {
    messageText = message;
    headerText = header;
}
