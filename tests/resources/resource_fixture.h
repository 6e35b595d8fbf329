#pragma once
// An application with just what the resource manager needs: a Lua state
// with the engine's boot script, the object factory with the resource
// kinds, and a file system over a scratch data folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/archive.h"
#include "script/application.h"
#include "core/file_stream.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "platform/win32.h"
#include "resources/image_resource.h"
#include "resources/mask_resource.h"
#include "resources/resource_factories.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "support/test_support.h"

namespace ResourceTest {

class ResourceApp : public Kesh::Application {
public:
    explicit ResourceApp(const std::string& dataDir) {
        setInstance(this);
        dataFolder = Kesh::utf8string(dataDir);
        fileSystem = std::make_shared<Kesh::ArchiveManager>();
        fileSystem->mount("work", dataFolder);
        Kesh::ArchiveManager* fs = fileSystem.get();
        Kesh::setFileOpener([fs](const Kesh::utf8string& path) { return Kesh::openFile(fs, path); });
        luaState = std::make_shared<Kesh::LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        objectFactory = std::make_shared<Kesh::ObjectFactory>(luaState.get());
        KeshTest::registerListedResourceKinds(*objectFactory);
        resourceManager = std::make_shared<Kesh::ResourceManager>(this);
    }
    ~ResourceApp() override {
        resourceManager.reset();
        objectFactory.reset();
        if (luaState) luaState->close();
        luaState.reset();
        Kesh::setFileOpener(nullptr);
    }

    Kesh::utf8string getSavedDataDir() override { return dataFolder; }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}

    Kesh::ResourceManager& manager() { return *resourceManager; }
    void dropResources() { resourceManager.reset(); }
    Kesh::LuaState& lua() { return *luaState; }
    void setWindow(std::shared_ptr<Kesh::GameWindow> w) { window = std::move(w); }
    // The image and font kinds, which need a renderer.
    void registerImageFactories(Kesh::Renderer* renderer) {
        using Kesh::ResourceFactory;
        objectFactory->registerSharedFactory(
            "Image", std::make_shared<ResourceFactory<Kesh::ImageResource>>(
                         "ImageResource", [renderer] { return new Kesh::ImageResource(renderer); }));
        objectFactory->registerSharedFactory(
            "Font", std::make_shared<ResourceFactory<Kesh::FontResource>>(
                        "FontResource", [renderer] { return new Kesh::FontResource(renderer); }));
    }
};

// A scratch data folder made current for the test, and the application.
class ResourceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedCwd_ = Kesh::Platform::GetCurrentDirectory();
        Kesh::Platform::SetCurrentDirectory(dir_.path());
        app_ = std::make_unique<ResourceApp>(dir_.path());
    }
    void TearDown() override {
        app_.reset();
        Kesh::Platform::SetCurrentDirectory(savedCwd_);
    }

    // Writes a list file and has the manager read it (with any listed
    // before it).
    void loadList(const std::string& name, const std::string& body) {
        dir_.write(name, body);
        app_->manager().addResourceListFile(Kesh::utf8string(name));
        app_->manager().loadResourceList();
    }
    std::string write(const std::string& name, const std::string& content) { return dir_.write(name, content); }
    Kesh::ResourceManager& manager() { return app_->manager(); }

    KeshTest::TempDir dir_;
    std::string savedCwd_;
    std::unique_ptr<ResourceApp> app_;
};

}  // namespace ResourceTest
