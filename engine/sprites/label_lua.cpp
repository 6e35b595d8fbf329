// The script side of Kesh::Label: the class "Label" on "Sprite", the
// setup of a label from its creating table and the label's keys of
// animation descriptions. Every key forwards to the label's own setters, so
// the layout runs in C++ and the last key (the text) sees every setting.

#include <algorithm>
#include <unordered_map>

#include "files/data_manager.h"
#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "script/lua_class.h"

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

// Font handles: the "font" getter hands scripts the font's address as a
// light userdata. Only handles given out that way are turned back into
// fonts, and only while the font still lives, so a script cannot pass an
// arbitrary address off as a font.
std::unordered_map<const void*, std::weak_ptr<Font>>& fontHandles() {
    static std::unordered_map<const void*, std::weak_ptr<Font>> handles;
    return handles;
}

LuaVar fontHandle(LuaState* state, const std::shared_ptr<Font>& font) {
    if (!font || !state) return LuaVar();
    auto& handles = fontHandles();
    if (handles.size() > 256) std::erase_if(handles, [](const auto& entry) { return entry.second.expired(); });
    handles[font.get()] = font;
    return LuaVar::fromPointer(state, font.get());
}

// The font of a handle, or of a table whose "__cpp" holds one; false when
// the value is no handle given out for a live font.
bool fontFromHandle(const LuaVar& value, std::shared_ptr<Font>& font) {
    const LuaVar handle = value.isTable() ? value.get("__cpp") : value;
    if (!handle.isLightUserdata()) return false;
    auto& handles = fontHandles();
    auto it = handles.find(handle.toPointer());
    if (it == handles.end()) return false;
    font = it->second.lock();
    if (!font) handles.erase(it);
    return font != nullptr;
}

// A font resource by name; none for a name the resources do not know.
std::shared_ptr<Font> fontByName(const utf8string& name) {
    Application* app = Application::instance;
    return app && app->getResourceManager() ? app->getResourceManager()->getFont(name) : nullptr;
}

// A colour value of a layer: white as the default of what it does not give.
bool isColorValue(const LuaVar& v) { return v.isTable() || v.isNumber() || v.isString(); }

}  // namespace

void Label::setup(const LuaVar& table) {
    Sprite::setup(table);
    if (!table.isTable()) return;

    // A font handle as it is, or a font resource name with the table's
    // section when it has one.
    std::shared_ptr<Font> handled;
    utf8string fontName;
    if (fontFromHandle(table.get("font"), handled)) {
        setFont(handled);
    } else if (table.getString("font", fontName) && !fontName.empty()) {
        utf8string section;
        if (table.getString("section", section) && !section.empty()) fontName = fontName + ":" + section;
        setFont(fontByName(fontName));
    }

    readLayerKeys(table, "color", isColorValue, [this](const LuaVar& v, int i) { setLayerColor(Color(v), i); });
    readLayerKeys(
        table, "alpha", [](const LuaVar& v) { return v.isNumber(); },
        [this](const LuaVar& v, int i) { setLayerAlpha(static_cast<float>(v.toNumber()), i); });

    if (const int style = indexOfName(table.get("wrapStyle"), {"auto", "word", "truncate"}); style >= 0)
        setWrapStyle(style);
    if (const int style = indexOfName(table.get("padStyle"), {"offset", "none"}); style >= 0) setPadStyle(style);

    LuaVar align = table.get("align");
    if (align.isNil()) align = table.get("alignH");
    if (const int a = indexOfName(align, {"left", "center", "right"}); a >= 0) setAlign(a);

    bool flag = false;
    if (table.getBool("autoFitHeight", flag)) setAutoFitHeight(flag);
    float number = 0;
    if (table.getFloat("lineHeight", number)) setLineHeight(number);
    if (table.getFloat("maxWidth", number)) setMaxWidth(number);
    if (table.getFloat("maxHeight", number)) setMaxHeight(number);
    if (table.getFloat("textScale", number)) setFontSize(number);
    if (table.getFloat("charSpacing", number)) setCharSpacing(number);

    const LuaVar textId = table.get("textId");
    if (textId.isString()) {
        if (Application::instance) setText(Application::instance->getDataManager()
                                               ? Application::instance->getDataManager()->getText(textId.toString())
                                               : utf8string());
    } else if (const LuaVar text = table.get("text"); text.isString()) {
        setText(text.toString());
    }
}

std::shared_ptr<Modifier> Label::animate(AnimTree* tree, const LuaVar& a, int duration) {
    ModifierPtr result = Sprite::animate(tree, a, duration);
    if (!tree || !a.isTable()) return result;
    WeakRef<Label> weak;
    weak = this;

    // A new text, set when the step runs.
    utf8string text;
    if (a.getString("text", text)) {
        auto m = ModifierFunction::create(this, [weak, text] {
            if (SmartPtr<Label> label = weak.lock()) label->setText(text);
        });
        result = tree->addModifier(this, m, duration);
    }

    // The red, green and blue of one font layer: at once without a
    // duration, else faded from what the layer has when the step starts.
    const LuaVar layerColor = a.get("layerColor");
    if (isColorValue(layerColor)) {
        const EaseCurve ease = easeFromLua(a);
        Color target = color;
        target.fromLua(layerColor);
        int layer = 0;
        a.getInt("layer", layer);
        // Layers count from 0; a negative number (which the colour
        // modifier would take for the node itself) means the first.
        layer = std::max(layer, 0);
        ModifierPtr m;
        if (duration == 0) {
            m = ModifierFunction::create(this, [weak, target, layer] {
                if (SmartPtr<Label> label = weak.lock()) label->setLayerColor(target, layer);
            });
        } else {
            bool includeAlpha = layerColor.isNumber();
            if (layerColor.isTable()) includeAlpha = layerColor.get(1).isNumber() || layerColor.get("a").isNumber();
            auto fade = std::make_shared<ModifierColor>(target, layer, duration, includeAlpha);
            fade->setCurve(ease);
            m = fade;
        }
        result = tree->addModifier(this, m, duration);
    }
    return result;
}

void Label::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Label", "Sprite");
    addSetupOnlyKeys("Label",
                     {"textScale", "lineHeight", "maxHeight", "charSpacing", "padStyle", "align", "alignH", "section"});
    LuaClassBinder<Label>(state, cls)
        .property(
            "text", [](Label* self) { return self->getText(); },
            [](Label* self, utf8string text) { self->setText(text); })
        .readOnly("lines", [](Label* self) { return self->getLineCount(); })
        .property(
            "font", [state](Label* self) { return fontHandle(state, self->getFont()); },
            [](Label* self, LuaVar value) {
                std::shared_ptr<Font> font;
                if (fontFromHandle(value, font))
                    self->setFont(font);
                else if (value.isString())
                    self->setFont(fontByName(value.toString()));
                else if (!value.isNil())
                    reportWrongValue(value, "a font's name (\"pixel:ui\") or a label's font",
                                     "the font stays as it was");
            })
        .property(
            "maxWidth", [](Label* self) { return self->getMaxWidth(); },
            [](Label* self, float width) { self->setMaxWidth(width); })
        .property(
            "wrapStyle", [](Label* self) { return self->getWrapStyle(); },
            [](Label* self, LuaVar value) {
                if (value.isNumber()) {
                    const int style = value.toInt();
                    if (style >= 0) self->setWrapStyle(style);
                } else if (const int style = indexOfName(value, {"auto", "word", "truncate"}); style >= 0) {
                    self->setWrapStyle(style);
                } else if (!value.isNil()) {
                    reportWrongValue(value, "\"auto\", \"word\" or \"truncate\"", "the wrapping stays as it was");
                }
            })
        .property(
            "autoFitHeight", [](Label* self) { return self->getAutoFitHeight(); },
            [](Label* self, bool on) { self->setAutoFitHeight(on); })
        .method("setLayerColor", [](Label* self, LuaVar value, int layer) { self->setLayerColor(Color(value), layer); })
        .method("getLayerColor",
                [state](Label* self, int layer) {
                    LuaVar table = state->newTable();
                    self->getLayerColor(layer).toLua(table);
                    return table;
                })
        .method("setLayerAlpha", [](Label* self, float alpha, int layer) { self->setLayerAlpha(alpha, layer); })
        .method("getLayerAlpha", [](Label* self, int layer) { return self->getLayerAlpha(layer); })
        // "textId" can be written but not read.
        .setter("textId", [](Label* self, LuaVar id) {
            if (id.isString()) self->setTextId(id.toString());
        });
}

}  // namespace Kesh
