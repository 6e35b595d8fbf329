// The Lua class "Sprite": thin forwards to the sprite's operations.

#include <unordered_map>

#include "script/lua_class.h"
#include "graphics/color.h"
#include "graphics/image.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"
#include "sprites/sprite.h"

namespace Kesh {

namespace {

// Image handles are light userdata. A script can hand back any pointer, so
// only the handles given out by the "image" getter are turned back into
// images, and only while the image still lives.
std::unordered_map<const void*, std::weak_ptr<Image>>& imageHandles() {
    // The table is a function-local static, so it is built on first use. Keys are raw image
    // addresses and values are weak, so the table never keeps an image alive.
    static std::unordered_map<const void*, std::weak_ptr<Image>> handles;
    return handles;
}

// Returns nil when the image or the state is missing. Each call records the image under its
// address before handing that address to Lua, so imageFromHandle can map it back; a later image at
// the same address replaces the entry.
LuaVar imageHandle(LuaState* state, const std::shared_ptr<Image>& image) {
    if (!image || !state) return LuaVar();
    auto& handles = imageHandles();
    // Forget handles of images that are gone before the table grows.
    if (handles.size() > 256)
        std::erase_if(handles, [](const auto& entry) { return entry.second.expired(); });
    handles[image.get()] = image;
    return LuaVar::fromPointer(state, image.get());
}

// A pointer that was never handed out gives null. An entry whose image has expired is erased on
// the way and also gives null, so a stale handle never turns into an image.
std::shared_ptr<Image> imageFromHandle(const void* handle) {
    auto& handles = imageHandles();
    auto it = handles.find(handle);
    if (it == handles.end()) return nullptr;
    std::shared_ptr<Image> image = it->second.lock();
    if (!image) handles.erase(it);
    return image;
}

LuaVar pointTable(LuaState* state, const PointF& p) { return pointToLua(state, p); }

}  // namespace

// Only light userdata is looked up; any other Lua value, tables and strings included, yields null.
std::shared_ptr<Image> imageFromLuaHandle(const LuaVar& value) {
    return value.isLightUserdata() ? imageFromHandle(value.toPointer()) : nullptr;
}

// Registers "Sprite" as derived from "GameNode", then its properties, then getters, setters and
// methods through the binder. Last, it adds position getters to GameNode's own tables. Setters
// that take a LuaVar check its type themselves, and either report a wrong value or ignore it.
void Sprite::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<GameNode>(state, "Sprite", "GameNode");
    // A command sent to a sprite that routes its nodes' clicks (a dialog's).
    addRaisedCallbacks("Sprite", {"handleCommand"});
    // The keys of Sprite::setup and of its drawing's setup.
    addSetupOnlyKeys("Sprite", {"autoSize", "imageFile", "fileFrames", "currentFrame", "shape", "frameTime", "color32",
                                "linkPivot", "tileRect", "flip", "ignoreParentsColor", "ignoreParentsAlpha",
                                "ignoreParentsTransform", "colorChildren", "alphaChildren", "transformChildren",
                                "useAlpha"});
    registerLuaProperties(cls);
    LuaClassBinder<Sprite> binder(state, cls);
    // Short forms that forward to the binder. They capture it by reference, so they are usable
    // only within this call.
    auto get = [&](const char* name, auto fn) { binder.getter(name, fn); };
    auto set = [&](const char* name, auto fn) { binder.setter(name, fn); };

    set("frame", [](Sprite* s, int v) { s->setFrame(v); });
    get("frame", [](Sprite* s) { return s->getFrame(); });
    get("frameCount", [](Sprite* s) { return s->getFrameCount(); });
    set("width", [](Sprite* s, float v) { s->setWidth(v); });
    get("width", [](Sprite* s) { return s->getWidth(); });
    set("height", [](Sprite* s, float v) { s->setHeight(v); });
    get("height", [](Sprite* s) { return s->getHeight(); });
    set("size", [](Sprite* s, LuaVar v) {
        // A single number sets both sides: size = 3 gives 3 by 3.
        if (v.isNumber()) {
            const float n = float(v.toNumber());
            s->setSize(n, n);
        } else if (v.isTable() || v.isNil()) {
            // Nil also goes through pointFromLua, so what a nil size becomes is up to that
            // function.
            const PointF p = pointFromLua(v);
            s->setSize(p.x, p.y);
        } else {
            reportWrongValue(v, "a number or a table {width, height}", "the size stays as it was");
        }
    });
    get("size", [state](Sprite* s) { return pointTable(state, s->getSize()); });
    set("image", [](Sprite* s, LuaVar v) {
        // Nil clears the image. A light userdata goes through the handle table, so an unknown or
        // stale handle also clears it. A string is looked up as a resource name.
        if (v.isNil()) {
            s->setImage(nullptr);
        } else if (v.isLightUserdata()) {
            s->setImage(imageFromLuaHandle(v));
        } else if (v.isString()) {
            // Without an application or resource manager, a string sets a null image instead of
            // keeping the old one.
            Application* app = Application::instance;
            ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
            s->setImage(resources ? resources->getImage(v.toString()) : nullptr);
        } else {
            reportWrongValue(v, "an image's name (\"ball:game\") or a sprite's image", "the image stays as it was");
        }
    });
    get("image", [state](Sprite* s) { return imageHandle(state, s->getImage()); });
    set("clipRect", [](Sprite* s, LuaVar v) {
        // A value that is neither a table nor nil is ignored without a report, and nil removes the
        // clip shape.
        if (!v.isTable()) {
            if (v.isNil()) s->removeClipShape();
            return;
        }
        RectangleF r;
        rectangleFromLua(v, r);
        // The rectangle's position and size become two corners: {x=10, y=20, width=30, height=40}
        // gives 10, 20, 40, 60.
        s->setClipRect(r.x, r.y, r.x + r.width, r.y + r.height);
    });
    set("tooltip", [](Sprite* s, utf8string text) { s->setTooltip(text); });
    get("tooltip", [](Sprite* s) { return s->getTooltip(); });
    set("resetFrameOnSetImage", [](Sprite* s, bool v) { s->setResetFrameOnSetImage(v); });
    get("resetFrameOnSetImage", [](Sprite* s) { return s->getResetFrameOnSetImage(); });
    set("fixSeamsWithUVOffset", [](Sprite* s, LuaVar) { s->fixSeamsWithUVOffset(); });
    get("left", [](Sprite* s) { return s->getLeft(); });
    get("top", [](Sprite* s) { return s->getTop(); });
    get("right", [](Sprite* s) { return s->getRight(); });
    get("bottom", [](Sprite* s) { return s->getBottom(); });
    get("scale", [state](Sprite* s) { return pointTable(state, PointF(s->scaleX, s->scaleY)); });
    get("skew", [state](Sprite* s) { return pointTable(state, PointF(s->skewX, s->skewY)); });
    get("anchor", [state](Sprite* s) {
        // anchorToLuaTable writes into a field of a table, so a scratch table is made and its
        // "anchor" field is read back as the result.
        LuaVar t = state->newTable();
        anchorToLuaTable(s->anchor, LuaTableRef(t, LuaVar(state, "anchor")));
        return t.get("anchor");
    });
    get("pivot", [state](Sprite* s) {
        LuaVar t = state->newTable();
        anchorToLuaTable(s->pivot, LuaTableRef(t, LuaVar(state, "pivot")));
        return t.get("pivot");
    });
    get("color", [state](Sprite* s) {
        // Channels equal to 1 are left out, so a white sprite gives an empty table; alpha is never
        // included.
        LuaVar t = state->newTable();
        if (s->color.r != 1) t["r"] = s->color.r;
        if (s->color.g != 1) t["g"] = s->color.g;
        if (s->color.b != 1) t["b"] = s->color.b;
        return t;
    });

    binder.method("showFirstFrame", [](Sprite* s) { s->setFrame(0); })
        .method("showLastFrame", [](Sprite* s) { s->setFrame(s->getFrameCount() - 1); })
        .method("relocateAnchor", [](Sprite* s, LuaVar v) {
            // Only relocateAnchor skips nil; relocateAnchorWithChildren and relocatePivot pass nil
            // on to anchorFromLua.
            if (!v.isNil()) s->relocateAnchor(anchorFromLua(v));
        })
        .method("relocateAnchorWithChildren",
                [](Sprite* s, LuaVar v) { s->relocateAnchorWithChildren(anchorFromLua(v)); })
        .method("relocatePivot", [](Sprite* s, LuaVar v) { s->relocatePivot(anchorFromLua(v)); })
        .method("setTooltipById", [](Sprite* s, utf8string id) { s->setTooltipById(id); })
        .method("removeClipShape", [](Sprite* s) { s->removeClipShape(); });

    // The sprite's positions, read through "GameNode" so that every node
    // class has them; on a plain node they read the node's own answers.
    LuaVar node = state->getClass("GameNode");
    // Without a GameNode class table, registration ends here and only the Sprite members exist.
    if (!node.isTable()) return;
    const LuaVar nodeGetters = node.getGetters(), nodeSetters = node.getSetters();
    // The engine's error function becomes the setter of each name added below, so assigning one of
    // these positions from Lua calls that function.
    const LuaVar ignore = state->getEngineTable().get("errorFunction");
    // Adds a getter to GameNode's getter table that turns the PointF into a Lua table on each
    // read.
    auto nodePoint = [&](const char* name, PointF (*fn)(GameNode*)) {
        setLuaMethod(LuaTableRef(nodeGetters, LuaVar(state, name)),
                     [state, fn](GameNode* n) { return pointTable(state, fn(n)); });
        nodeSetters.rawSetField(name, ignore);
    };
    auto nodeNumber = [&](const char* name, float (*fn)(Sprite*)) {
        // These values need a Sprite, so any other node reads 0.
        setLuaMethod(LuaTableRef(nodeGetters, LuaVar(state, name)), [fn](GameNode* n) {
            Sprite* s = dynamic_cast<Sprite*>(n);
            return s ? fn(s) : 0.0f;
        });
        nodeSetters.rawSetField(name, ignore);
    };
    nodePoint("topLeft", [](GameNode* n) { return n->topLeft(); });
    nodePoint("center", [](GameNode* n) { return n->center(); });
    nodePoint("localTopLeft", [](GameNode* n) { return n->localTopLeft(); });
    nodePoint("localCenter", [](GameNode* n) { return n->localCenter(); });
    nodePoint("screenTopLeft", [](GameNode* n) { return n->screenTopLeft(); });
    nodePoint("screenCenter", [](GameNode* n) { return n->screenCenter(); });
    // A node that is not a sprite gets its unscaled centre instead.
    nodePoint("scaledCenter", [](GameNode* n) {
        Sprite* s = dynamic_cast<Sprite*>(n);
        return s ? s->scaledCenter() : n->center();
    });
    nodePoint("scaledLocalCenter", [](GameNode* n) {
        Sprite* s = dynamic_cast<Sprite*>(n);
        return s ? s->scaledLocalCenter() : n->localCenter();
    });
    nodeNumber("localLeft", [](Sprite* s) { return s->localLeft(); });
    nodeNumber("localRight", [](Sprite* s) { return s->localRight(); });
    nodeNumber("localTop", [](Sprite* s) { return s->localTop(); });
    nodeNumber("localBottom", [](Sprite* s) { return s->localBottom(); });
}

}  // namespace Kesh
