#include "game/world/stations/tray.h"

#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

Tray::Tray() {
    setLuaClass("Tray");
    setSideLayout(true);
}

void Tray::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Object>(state, "Tray", "Object");
    if (cls.isTable()) LuaClassBinder<Tray>(state, cls).readOnly("maxSize", &Tray::getMaxSize);
}

void Tray::setSideLayout(bool side) {
    sideLayout_ = side;
    updateImage();
}

void Tray::updateImage() {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    if (!showsImage_ || !resources) {
        setImage(nullptr);
        return;
    }
    setImage(resources->getImage((sideLayout_ ? "side_tray" : "tray") + utf8string::fromInt(maxSize_) + ":game"));
}
