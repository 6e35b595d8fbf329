/*
 * Presents are named "diamond1", "diamond2" and so on, priced from the script table
 * "presentsDesc", and described through application texts. buyQuestion fills the present's shown
 * name and its price text into the two "%s" slots of "BUY_PRESENT".
 */
#include "game/progress/presents.h"

#include "files/data_manager.h"
#include "script/application.h"
#include "script/lua_var.h"

namespace Presents {

Kesh::utf8string presentName(int index) { return Kesh::utf8string::format("diamond%d", index); }

namespace {

// The text with its first "%s" from at on made the value; where the value
// ends, for the next one.
size_t fillIn(std::string& text, size_t at, const std::string& value) {
    // Searching from at keeps a "%s" inside an inserted value from being filled. In "Buy %s for
    // %s?" with the name "A", the first fill returns 5, and the price search starts there.
    const size_t slot = text.find("%s", at);
    if (slot == std::string::npos) return text.size();
    text.replace(slot, 2, value);
    return slot + value.size();
}

}  // namespace

Kesh::utf8string shownName(int index) { return Kesh::appText("PRESENT_" + presentName(index)); }

Kesh::utf8string priceText(int price) {
    if (price == 1) return Kesh::appText("PRICE_ONE_DIAMOND");
    Kesh::utf8string text = Kesh::appText("PRICE_DIAMONDS");
    text.replaceAll("%d", Kesh::utf8string::fromInt(price));
    return text;
}

Kesh::utf8string buyQuestion(int index) {
    std::string text = Kesh::appText("BUY_PRESENT").bytes();
    const size_t next = fillIn(text, 0, shownName(index).bytes());
    fillIn(text, next, priceText(priceOf(index)).bytes());
    return Kesh::utf8string(text);
}

// Any missing piece gives 0, which countAffordablePresents treats as free.
int priceOf(int index) {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState()) return 0;
    const Kesh::LuaVar presents = app->getGlobal("presentsDesc").toLuaVar();
    if (!presents.isTable()) return 0;
    const Kesh::LuaVar entry = presents.get(index);
    if (!entry.isTable()) return 0;
    const Kesh::LuaVar price = entry.get("price");
    return price.isNumber() ? price.toInt() : 0;
}

}  // namespace Presents
