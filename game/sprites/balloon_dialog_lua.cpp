// The script side of BalloonDialog: the Lua class "BalloonDialog" on
// "SpriteExt", with the input part's members, the balloon's properties
// ("textId", the paddings and "maxLineCount" can only be written) and the
// four show and hide methods, which scripts may replace in a balloon's
// table.

#include "game/sprites/balloon_dialog.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

// Registers the Lua class "BalloonDialog" as derived from "SpriteExt" and, only when the registry
// returns a table, adds the input listener's members and then the balloon's bindings through one
// binder. The pop flags, the minimum sizes and the screen restriction get both a getter and a
// setter. "contents" has a getter, and its setter slot is overwritten raw with the engine table's
// "errorFunction", so a script assignment reaches that function and not the node. "textId", the
// three paddings and "maxLineCount" get setters only. The four show and hide methods are bound
// last; each forwards to the member of that name with the same arguments.
void BalloonDialog::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<SpriteExt>(state, "BalloonDialog", "SpriteExt");
    if (!cls.isTable()) return;
    iInputListener::registerLua<BalloonDialog>(state, cls);
    LuaClassBinder<BalloonDialog> binder(state, cls);

    binder.getter("doPopIn", [](BalloonDialog* b) { return b->getDoPopIn(); });
    binder.setter("doPopIn", [](BalloonDialog* b, bool on) { b->setDoPopIn(on); });
    binder.getter("doPopOut", [](BalloonDialog* b) { return b->getDoPopOut(); });
    binder.setter("doPopOut", [](BalloonDialog* b, bool on) { b->setDoPopOut(on); });
    binder.getter("minWidth", [](BalloonDialog* b) { return b->getMinWidth(); });
    binder.setter("minWidth", [](BalloonDialog* b, float v) { b->setMinWidth(v); });
    binder.getter("minHeight", [](BalloonDialog* b) { return b->getMinHeight(); });
    binder.setter("minHeight", [](BalloonDialog* b, float v) { b->setMinHeight(v); });
    binder.getter("restrictScreenPosition", [](BalloonDialog* b) { return b->getRestrictScreenPosition(); });
    binder.setter("restrictScreenPosition", [](BalloonDialog* b, bool on) { b->setRestrictScreenPosition(on); });
    binder.getter("contents", [](BalloonDialog* b) -> LuaObject* { return b->getContents(); });
    cls.getSetters().rawSetField("contents", state->getEngineTable().get("errorFunction"));
    binder.setter("textId", [](BalloonDialog* b, utf8string id) { b->setTextId(id); });
    binder.setter("topPadding", [](BalloonDialog* b, float v) { b->setTopPadding(v); });
    binder.setter("sidePadding", [](BalloonDialog* b, float v) { b->setSidePadding(v); });
    binder.setter("bottomPadding", [](BalloonDialog* b, float v) { b->setBottomPadding(v); });
    binder.setter("maxLineCount", [](BalloonDialog* b, int v) { b->setMaxLineCount(v); });

    binder.method("onShow", [](BalloonDialog* b) { b->onShow(); });
    binder.method("onShowEnd", [](BalloonDialog* b) { b->onShowEnd(); });
    binder.method("onHide", [](BalloonDialog* b, int delay) { b->onHide(delay); });
    binder.method("onHideEnd", [](BalloonDialog* b) { b->onHideEnd(); });
}
