#pragma once
// The game sprite's tests: a bare script application with the "SpriteExt"
// class, sprites whose images come from a table instead of the resource
// manager, and a level that answers from fields.

#include <map>
#include <memory>
#include <string>

#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"
#include "graphics/image.h"
#include "script/lua_state.h"
#include "sprites/script_app.h"

namespace SpriteExtFixture {

// An image of count frames of w x h (sizes only, no texture).
inline std::shared_ptr<Kesh::Image> image(int w, int h, int count = 1) {
    auto img = std::make_shared<Kesh::Image>();
    img->createFrames(count);
    for (int i = 0; i < count; ++i)
        img->frames[i]->setGeometry(Kesh::Rectangle_t<int>(i * w, 0, w, h), Kesh::Point_t<int>(),
                                    Kesh::Point_t<int>(), Kesh::Point_t<int>());
    return img;
}

// Images by full name ("name:section"); counts the lookups.
using ImageTable = std::map<std::string, std::shared_ptr<Kesh::Image>>;

class TestSprite : public SpriteExt {
public:
    explicit TestSprite(const ImageTable* table = nullptr) : images(table) {}
    std::shared_ptr<Kesh::Image> findImage(const Kesh::utf8string& fullName) override {
        ++lookups;
        if (!images) return nullptr;
        auto it = images->find(fullName.bytes());
        return it == images->end() ? nullptr : it->second;
    }
    // Shadows find their images in the same table.
    Kesh::SmartPtr<SpriteExt> createEmpty() const override { return Kesh::SmartPtr<SpriteExt>(new TestSprite(images)); }
    const ImageTable* images;
    int lookups = 0;
};

class TestLevel : public LevelServices {
public:
    TestLevel() { setCurrent(this); }
    Kesh::GameNode* getGameLayer() override { return gameLayer; }
    bool hasImageInSection(const Kesh::utf8string& name, const Kesh::utf8string& section) override {
        return !section.empty() && images && images->count(name.bytes() + ":" + section.bytes()) != 0;
    }
    Kesh::utf8string getLayerImage(const Kesh::utf8string& name) override {
        auto it = layers.find(name.bytes());
        return it == layers.end() ? Kesh::utf8string() : Kesh::utf8string(it->second);
    }
    bool shouldPlayInStoryMode(const Animation&) override { return playInStory; }
    int holdCycleDuration(const Animation&) override { return hold; }
    Kesh::utf8string appearanceSound(const Animation&) override { return Kesh::utf8string(); }
    bool isStoryMode() override { return storyMode; }
    // Records the request; answers defaultValue times valueFactor.
    float getDifficultyValue(const Kesh::utf8string& name, Kesh::LuaObject* object, float defaultValue) override {
        lastValueName = name;
        lastValueObject = object;
        return defaultValue * valueFactor;
    }

    Kesh::GameNode* gameLayer = nullptr;
    const ImageTable* images = nullptr;
    std::map<std::string, std::string> layers;
    bool playInStory = false;
    bool storyMode = false;
    int hold = 0;
    float valueFactor = 1;
    Kesh::utf8string lastValueName;
    Kesh::LuaObject* lastValueObject = nullptr;
};

// A game sprite holding named sprites; order() lists them as drawn.
struct SpriteRow {
    Kesh::SmartPtr<SpriteExt> node{new SpriteExt()};
    // A child at (0, y); with h above 0 it shows an image 10 x h.
    Kesh::SmartPtr<SpriteExt> add(const char* name, float y, int h = 0) {
        Kesh::SmartPtr<SpriteExt> s(new SpriteExt(0, y));
        s->setName(name);
        if (h > 0) s->setImage(image(10, h));
        Kesh::GameNode::attachChild(node.get(), s.get());
        return s;
    }
    std::string order() const {
        std::string out;
        for (Kesh::GameNode* c = node->getFirstChild(); c; c = c->getNextSibling()) out += c->getName().bytes() + " ";
        return out;
    }
};

class Test : public ::testing::Test {
protected:
    Kesh::LuaVar run(const std::string& code) { return app.lua().runString(Kesh::utf8string(code)); }
    void expose(Kesh::GameNode* node, const char* name = "s") { app.lua().getGlobals()[name] = node->getLuaTable(); }

    SpriteFixture::ScriptApp app{&SpriteExt::registerLuaClass};
};

}  // namespace SpriteExtFixture
