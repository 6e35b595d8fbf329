#pragma once
// Kesh::ButtonURL: the link button. A button that, when its click completes
// (after the flash, when it has one), hands its address to the desktop to
// open, then raises "onClick" like any button. The address comes from the
// setup table alone ("url", else "URL") and is passed on unchanged, as one
// argument, never through a command line. Its script object keeps the
// button's class "Button".

#include <memory>

#include "widgets/button.h"

namespace Kesh {

class ButtonURL : public Button {
public:
    explicit ButtonURL(std::shared_ptr<Image> image = nullptr) : Button(std::move(image)) {}

    // The button's reset, then no address.
    void reset() override;
    // The button's keys, then "URL" when there is an address.
    LuaVar writeSetup(LuaVar table) override;
    // The button's setup, then "url" (or, when it is nil, "URL") when it is
    // a string.
    void setup(const LuaVar& table) override;
    // Opens the address through the game window's desktop, then the
    // button's fireClick.
    void fireClick() override;

    const utf8string& getUrl() const { return url_; }

    // Registers "ButtonURL" on "Button" (button_url_lua.cpp).
    static void registerLuaClass(LuaState* state);

private:
    utf8string url_;
};

}  // namespace Kesh
