// The script side of Kesh::Label: the class "Label" on "Sprite" and the
// setup of a label from its creating table. Every key forwards to the
// label's own setters, so the layout runs in C++ and the last key (the
// text) sees every setting.

#include "files/data_manager.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"

namespace Kesh {

namespace {

// The index of an exact name, -1 for any other value.
int indexOfName(const LuaVar& value, std::initializer_list<const char*> names) {
    if (!value.isString()) return -1;
    int i = 0;
    for (const char* name : names) {
        if (value == name) return i;
        ++i;
    }
    return -1;
}

// Reads color0, color1, ... (or alpha0, ...): indexes up to 11 are always
// looked at, later ones only while no key is missing.
template <typename Apply>
void readLayerKeys(const LuaVar& table, const char* prefix, bool (*accepts)(const LuaVar&), Apply apply) {
    for (int i = 0;; ++i) {
        const LuaVar value = table.get(utf8string(prefix + std::to_string(i)));
        const bool present = accepts(value);
        if (present) apply(value, i);
        if (!present && i > 10) break;
    }
}

}  // namespace

void Label::setup(const LuaVar& table) {
    Sprite::setup(table);
    if (!table.isTable()) return;

    // A font resource name, with the table's section when it has one.
    utf8string fontName;
    if (table.getString("font", fontName) && !fontName.empty()) {
        utf8string section;
        if (table.getString("section", section) && !section.empty()) fontName = fontName + ":" + section;
        Application* app = Application::instance;
        setFont(app && app->getResourceManager() ? app->getResourceManager()->getFont(fontName) : nullptr);
    }

    readLayerKeys(
        table, "color", [](const LuaVar& v) { return v.isTable() || v.isNumber() || v.isString(); },
        [this](const LuaVar& v, int i) { setLayerColor(Color(v), i); });
    readLayerKeys(
        table, "alpha", [](const LuaVar& v) { return v.isNumber(); },
        [this](const LuaVar& v, int i) { setLayerAlpha(static_cast<float>(v.toNumber()), i); });

    LuaVar align = table.get("align");
    if (align.isNil()) align = table.get("alignH");
    if (const int a = indexOfName(align, {"left", "center", "right"}); a >= 0) setAlign(a);

    float number = 0;
    if (table.get("textScale").isNumber() && table.getFloat("textScale", number)) setFontSize(number);

    const LuaVar textId = table.get("textId");
    if (textId.isString()) {
        if (Application::instance) setText(Application::instance->getDataManager()
                                               ? Application::instance->getDataManager()->getText(textId.toString())
                                               : utf8string());
    } else if (const LuaVar text = table.get("text"); text.isString()) {
        setText(text.toString());
    }
}

void Label::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Label", "Sprite");
    LuaClassBinder<Label>(state, cls)
        .property(
            "text", [](Label* self) { return self ? self->getText() : utf8string(); },
            [](Label* self, utf8string text) {
                if (self) self->setText(text);
            })
        .readOnly("lines", [](Label* self) { return self ? self->getLineCount() : 0; });
}

}  // namespace Kesh
