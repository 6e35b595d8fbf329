// The script side of BalloonDialog: the Lua class "BalloonDialog" on
// "SpriteExt", with the input part's members, the balloon's properties
// ("textId", the paddings and "maxLineCount" can only be written) and the
// four show and hide methods, which scripts may replace in a balloon's
// table.

#include "game/sprites/balloon_dialog.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

void BalloonDialog::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<SpriteExt>(state, "BalloonDialog", "SpriteExt");
    if (!cls.isTable()) return;
    iInputListener::registerLua<BalloonDialog>(state, cls);
    const LuaVar getters = cls.getGetters(), setters = cls.getSetters();
    auto field = [state](const LuaVar& table, const char* key) { return LuaTableRef(table, LuaVar(state, key)); };
    auto get = [&](const char* name, auto fn) { setLuaMethod(field(getters, name), fn); };
    auto set = [&](const char* name, auto fn) { setLuaMethod(field(setters, name), fn); };
    auto method = [&](const char* name, auto fn) { setLuaMethod(field(cls, name), fn); };

    get("doPopIn", [](BalloonDialog* b) { return b->getDoPopIn(); });
    set("doPopIn", [](BalloonDialog* b, bool on) { b->setDoPopIn(on); });
    get("doPopOut", [](BalloonDialog* b) { return b->getDoPopOut(); });
    set("doPopOut", [](BalloonDialog* b, bool on) { b->setDoPopOut(on); });
    get("minWidth", [](BalloonDialog* b) { return b->getMinWidth(); });
    set("minWidth", [](BalloonDialog* b, float v) { b->setMinWidth(v); });
    get("minHeight", [](BalloonDialog* b) { return b->getMinHeight(); });
    set("minHeight", [](BalloonDialog* b, float v) { b->setMinHeight(v); });
    get("restrictScreenPosition", [](BalloonDialog* b) { return b->getRestrictScreenPosition(); });
    set("restrictScreenPosition", [](BalloonDialog* b, bool on) { b->setRestrictScreenPosition(on); });
    get("contents", [](BalloonDialog* b) -> LuaObject* { return b->getContents(); });
    setters.rawSetField("contents", state->getEngineTable().get("errorFunction"));
    set("textId", [](BalloonDialog* b, utf8string id) { b->setTextId(id); });
    set("topPadding", [](BalloonDialog* b, float v) { b->setTopPadding(v); });
    set("sidePadding", [](BalloonDialog* b, float v) { b->setSidePadding(v); });
    set("bottomPadding", [](BalloonDialog* b, float v) { b->setBottomPadding(v); });
    set("maxLineCount", [](BalloonDialog* b, int v) { b->setMaxLineCount(v); });

    method("onShow", [](BalloonDialog* b) { b->onShow(); });
    method("onShowEnd", [](BalloonDialog* b) { b->onShowEnd(); });
    method("onHide", [](BalloonDialog* b, int delay) { b->onHide(delay); });
    method("onHideEnd", [](BalloonDialog* b) { b->onHideEnd(); });
}
