/*
 * Holds the groundwork shared by dialog background painters. setup reads the section, the piece
 * names and the lock flag. getImage loads the pieces lazily through the resource manager, and each
 * setter that changes a name or the section forces a reload on the next request. The static
 * helpers turn piece and window sizes into clamped pixel counts and an art scale.
 */
#include "scenes/abstract_painter.h"

#include <algorithm>
#include <cmath>

#include "graphics/image.h"
#include "graphics/renderer.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "window/game_window.h"

namespace Kesh {

AbstractPainter::AbstractPainter() { setLuaClass("AbstractPainter"); }

AbstractPainter::~AbstractPainter() = default;

void AbstractPainter::setup(const LuaVar& table) {
    LuaObject::setup(table);
    utf8string text;
    if (table.get("section").isString() && table.getString("section", text)) section_ = text;
    LuaVar images = table.get("images");
    if (images.isTable()) {
        // A new "images" list replaces every earlier name, so it also sets how many pieces the
        // painter has.
        imageNames_.clear();
        for (const LuaVarIterator& entry : images)
            imageNames_.pushBack(entry.value.isString() || entry.value.isNumber() ? entry.value.toString() : utf8string());
    }
    bool flag = false;
    if (table.getBool("clearImageOnLock", flag)) clearImageOnLock_ = flag;
}

void AbstractPainter::setImageName(int index, const utf8string& name) {
    if (index < 0 || index >= imageNames_.size()) return;
    imageNames_[index] = name;
    dirty_ = true;
    loaded_ = false;
}

void AbstractPainter::setSection(const utf8string& section) {
    section_ = section;
    dirty_ = true;
    loaded_ = false;
}

void AbstractPainter::loadImages() {
    // frames_ grows to cover every name and is never shrunk here.
    if (frames_.size() < imageNames_.size()) frames_.resize(imageNames_.size());
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    for (int i = 0; i < imageNames_.size(); ++i) {
        // Each slot is cleared first, so a piece whose name became empty, or whose lookup fails,
        // reads as absent rather than keeping an old frame.
        frames_[i].reset();
        if (imageNames_[i].empty() || !resources) continue;
        // Example: the name "frame" in section "ui" is looked up as "frame:ui".
        if (std::shared_ptr<Image> image = resources->getImage(imageNames_[i] + ":" + section_))
            frames_[i] = image->firstFrame();
    }
    // The painter counts as loaded even when pieces are missing, so a failed lookup is only tried
    // again after a setter clears the flag.
    loaded_ = true;
}

std::shared_ptr<ImageFrame> AbstractPainter::getImage(int index) {
    if (!loaded_) loadImages();
    if (index < 0 || index >= frames_.size()) return nullptr;
    return frames_[index];
}

std::shared_ptr<Image> AbstractPainter::createImage(float width, float height) {
    Application* app = Application::instance;
    Renderer* renderer = app ? app->getRenderer().get() : nullptr;
    if (!renderer) return nullptr;
    return renderer->createImage("Painter background", 1, pixels(std::ceil(width)), pixels(std::ceil(height)));
}

int AbstractPainter::pixels(double value) {
    // The negated test also sends NaN to 0.
    if (!(value > 0)) return 0;
    return value >= kMaxPixels ? kMaxPixels : static_cast<int>(value);
}

int AbstractPainter::pieceWidth(const ImageFrame* piece) {
    if (!piece || piece->size.x == 0) return 0;
    // Example: untrimmed width 64, rect width 30 and size width 32 give 64 * 30 / 32 = 60 pixels.
    return pixels(std::ceil(double(piece->untrimmedSize.x) * piece->rect.width / piece->size.x));
}

int AbstractPainter::pieceHeight(const ImageFrame* piece) {
    if (!piece || piece->size.y == 0) return 0;
    return pixels(std::ceil(double(piece->untrimmedSize.y) * piece->rect.height / piece->size.y));
}

float AbstractPainter::artScale() {
    Application* app = Application::instance;
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    if (!window) return 1;
    float scale = 0;
    // Example: built for 1920 over 960 units gives 2, and built for 1080 over 600 units gives 1.8,
    // so the result is 2. A zero unit size skips its axis.
    if (window->getUnitWidth() > 0) scale = float(window->getBuiltForWidth()) / window->getUnitWidth();
    if (window->getUnitHeight() > 0) scale = std::max(scale, float(window->getBuiltForHeight()) / window->getUnitHeight());
    return scale > 0 ? scale : 1;
}

void AbstractPainter::registerLuaClass(LuaState* state) { Kesh::registerLuaClass(state, "AbstractPainter", ""); }

}  // namespace Kesh
