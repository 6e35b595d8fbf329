#include "game/world/challenges/challenge_bar.h"

#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"

using namespace Kesh;

ChallengeBar::ChallengeBar() { setLuaClass("ChallengeBar"); }

void ChallengeBar::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Sprite>(state, "ChallengeBar", "Sprite");
}

void ChallengeBar::setOpen(bool open, int autoCloseMs, bool holdOpen) {
    if (luaTable.isTable()) luaMember("isOpen") = open;
    autoCloseMs_ = open ? autoCloseMs : 0;
    holdOpen_ = holdOpen;
}

bool ChallengeBar::isOpen() { return luaTable.isTable() && luaMember("isOpen").isTrue(); }

void ChallengeBar::setText(const utf8string& text) {
    if (auto* label = dynamic_cast<Label*>(findChild("text", true))) label->setText(text);
}

void ChallengeBar::setIconImage(const utf8string& name) {
    auto* icon = dynamic_cast<Sprite*>(findChild("icon", true));
    if (!icon) return;
    Application* app = Application::instance;
    icon->setImage(app && app->getResourceManager() ? app->getResourceManager()->getImage(name) : nullptr);
}
