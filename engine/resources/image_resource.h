#pragma once
// Resource kinds of the "Image" and "Font" list classes. An image resource
// holds an image made from a prototype (the entry's image keys) over a
// texture the renderer shares between every image of the same file; it can
// also be made directly for one file. A font resource runs its description
// script and builds a bitmap font whose images lie beside the description.

#include <cstdint>
#include <functional>
#include <memory>

#include "resources/resource_object.h"

namespace Kesh {

class BitmapFont;
class Font;
class Image;
class ImageData;
class ImageLoader;
class Renderer;

class ImageResource : public ResourceObject {
public:
    // Made by the factory: the prototype is a new empty image.
    explicit ImageResource(Renderer* renderer);
    // Made directly for one file with that many frames.
    ImageResource(Renderer* renderer, const utf8string& file, int frameCount);

    // Besides the common keys: the image keys (read by the prototype's own
    // setup) and "buffer" ("no", "yes", "software").
    void setup(const LuaVar& entry) override;
    // Makes the loader, or takes the one another resource of the same file
    // is using.
    void prepare(ResourceManager* manager) override;
    // Takes the pixels decoded ahead for its file where there are some,
    // else decodes the file.
    void load(ResourceManager* manager) override;
    void unload() override;
    bool isSameAs(const ResourceObject& other) const override;
    bool isLoaded() const override { return image_ || !weakImage_.expired(); }
    // Reads the file (in the current folder) and has the manager's worker
    // decode it ahead of the load; nothing when its texture is there already
    // or the file does not open (the load names that).
    void decodeAhead(ResourceManager* manager);

    std::shared_ptr<Image> getImage() const;
    int getBufferMode() const { return bufferMode_; }
    const std::shared_ptr<Image>& getPrototype() const { return prototype_; }

private:
    // The largest picture a texture of this image may take (0: no limit).
    void textureLimits(int& maxWidth, int& maxHeight) const;
    // A texture for the file, asked for again while the device has none to
    // give; empty when it gives none.
    // (The failure's reason is set when it gives none.)
    std::shared_ptr<ImageData> makeTexture(int width, int height);
    // Locks the texture and has write fill its pixels (rows pitch bytes
    // apart); false when the texture could not be locked (the reason is
    // set) or write failed.
    bool writeTexture(ImageData& data, const std::function<bool(uint8_t* pixels, int pitch)>& write);

    Renderer* renderer_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> prototype_;
    std::weak_ptr<Image> weakImage_;
    std::shared_ptr<ImageLoader> loader_;
    int bufferMode_ = 0;
};

class FontResource : public ResourceObject {
public:
    explicit FontResource(Renderer* renderer) : renderer_(renderer) {}

    // Runs the description, loads its images relative to the description's
    // folder and builds the font; loaded afterwards in every case.
    void load(ResourceManager* manager) override;
    void unload() override;
    bool isSameAs(const ResourceObject& other) const override;
    bool isLoaded() const override { return font_ || !weakFont_.expired(); }

    std::shared_ptr<BitmapFont> getBitmapFont() const;

private:
    Renderer* renderer_;
    std::shared_ptr<BitmapFont> font_;
    std::weak_ptr<BitmapFont> weakFont_;
    bool failedDescription_ = false;  // the description ran and made no font
};

// An image resource made directly for folder + "/" + table.file, loaded
// with the manager; empty unless it loaded without an error.
std::shared_ptr<ImageResource> loadFontImage(const utf8string& folder, Renderer* renderer, const LuaVar& table,
                                             ResourceManager* manager);

}  // namespace Kesh
