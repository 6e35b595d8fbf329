#include "game/world/challenges/challenge_bar.h"

#include <algorithm>

#include "game/world/level/base_level.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"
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

void ChallengeBar::showAlert(int blinks, int durationMs) {
    lastAlertBlinks_ = blinks;
    lastAlertDuration_ = durationMs;
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    SmartPtr<Sprite> alert(new Sprite(0, 0, resources ? resources->getImage("alert:game") : nullptr));
    alert->setName("alert");
    SmartPtr<Sprite> glow(new Sprite(0, 0, resources ? resources->getImage("alert_glow:game") : nullptr));
    glow->setName("alert_glow");
    alert->addChild(glow.get());
    addChild(alert.get());
    BaseLevel* level = BaseLevel::getCurrent();
    const std::shared_ptr<ModifierRoot> root = level ? level->getAnimationRoot() : nullptr;
    if (!root) return;
    const int duration = std::max(durationMs, 0);
    alert->setAlpha(0.0f);
    const ModifierPtr fadeIn = root->add(ModifierAlpha::create(alert.get(), 1.0f, duration));
    const ModifierPtr blink =
        fadeIn->add(ModifierBlink::create(glow.get(), 0.0f, 1.0f, 0, 0, 150, 150, std::max(blinks, 0)));
    blink->add(ModifierAlpha::create(alert.get(), 0.0f, duration))->add(makeModifierObsolete(alert.get()));
}
