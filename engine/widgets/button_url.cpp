#include "widgets/button_url.h"

#include "script/application.h"
#include "window/platform_utils.h"

namespace Kesh {

void ButtonURL::reset() {
    Button::reset();
    url_ = utf8string();
}

void ButtonURL::setup(const LuaVar& table) {
    Button::setup(table);
    if (!table.isTable()) return;
    LuaVar url = table.get("url");
    if (url.isNil()) url = table.get("URL");
    if (url.isString()) url_ = url.toString();
}

LuaVar ButtonURL::writeSetup(LuaVar table) {
    table = Button::writeSetup(table);
    if (table.isTable() && !url_.empty()) table["URL"] = url_;
    return table;
}

void ButtonURL::fireClick() {
    Application* app = Application::instance;
    // What the desktop makes of the address is its own matter: the click
    // goes on whatever it answers.
    shellOpen(app ? app->getWindow().get() : nullptr, url_, utf8string(), utf8string());
    Button::fireClick();
}

}  // namespace Kesh
