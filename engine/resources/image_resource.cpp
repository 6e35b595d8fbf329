/*
 * Loads image and font resources. ImageResource::load reuses an image still held by itself or
 * elsewhere, then a texture the renderer already has for the file, then pixels the manager's
 * decode-ahead worker made (used in place where the device takes them, else copied into a new
 * texture), and only then decodes the file through a shared ImageLoader into a new texture.
 * decodeAhead reads the whole file on the calling thread and hands the bytes, with the texture
 * limits, to that worker. FontResource::load runs the description script and builds a BitmapFont,
 * loading its images through loadFontImage relative to the description's folder. A texture that
 * cannot be made or written leaves the resource unloaded, so the next request tries again.
 */
#include "resources/image_resource.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>
#include <thread>

#include "core/debug_output.h"
#include "files/archive.h"
#include "files/paths.h"
#include "graphics/bitmap_font.h"
#include "graphics/color.h"
#include "graphics/device_objects.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "resources/image_loader.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_state.h"

namespace Kesh {

namespace {
// How often a texture is asked for before the load gives up for now.
constexpr int kTextureRequests = 99;
}  // namespace

ImageResource::ImageResource(Renderer* renderer) : renderer_(renderer), prototype_(std::make_shared<Image>()) {}

ImageResource::ImageResource(Renderer* renderer, const utf8string& path, int frameCount)
    : ResourceObject(path), renderer_(renderer), prototype_(std::make_shared<Image>()) {
    prototype_->createFrames(frameCount);
}

// A false return from the prototype's setup only writes a debug message; the entry goes on being
// read. A missing or unknown "buffer" value leaves bufferMode_ as it was (0 unless set before).
void ImageResource::setup(const LuaVar& entry) {
    ResourceObject::setup(entry);
    if (!prototype_->setup(entry))
        outputDebugText("Error: image '" + file + "': a grid of more cells than a texture can hold; it has one frame.\n");
    LuaVar buffer = entry.get("buffer");
    if (buffer == "no")
        bufferMode_ = 0;
    else if (buffer == "yes")
        bufferMode_ = 1;
    else if (buffer == "software")
        bufferMode_ = 2;
}

// The loader is made at most once per resource. With a manager, shareLoader may hand back another
// resource's loader for the same file, which is then used instead; without an application the
// loader reads straight from disk.
void ImageResource::prepare(ResourceManager* manager) {
    if (loader_) return;
    Application* application = manager ? manager->getApplication() : nullptr;
    auto loader = std::make_shared<ImageLoader>(application, file);
    loader_ = manager ? std::static_pointer_cast<ImageLoader>(manager->shareLoader(loader)) : loader;
}

// Worked example: a device limit of 4096 x 4096, 4 columns and 10 frames gives rows = (10 + 3) / 4
// = 3, so 16384 x 12288. The products are formed in 64 bits and clamped to INT_MAX; 0 in both
// means no limit.
void ImageResource::textureLimits(int& maxWidth, int& maxHeight) const {
    maxWidth = maxHeight = 0;
    // A texture holds at most the device's largest texture; a grid image
    // may spread its frames over no more than its cells.
    const int deviceWidth = renderer_ ? renderer_->getMaxTextureWidth() : 0;
    const int deviceHeight = renderer_ ? renderer_->getMaxTextureHeight() : 0;
    if (deviceWidth <= 0 || deviceHeight <= 0) return;
    const int64_t cols = std::max(1, prototype_->cols);
    const int64_t rows = std::max<int64_t>(1, (prototype_->getFrameCount() + cols - 1) / cols);
    maxWidth = static_cast<int>(std::min<int64_t>(deviceWidth * cols, INT_MAX));
    maxHeight = static_cast<int>(std::min<int64_t>(deviceHeight * rows, INT_MAX));
}

// Up to kTextureRequests tries, sleeping 1 ms between them but not after the last, so at most 98
// ms of waiting.
std::shared_ptr<ImageData> ImageResource::makeTexture(int width, int height) {
    std::shared_ptr<ImageData> data;
    for (int attempt = 0; attempt < kTextureRequests && !data; ++attempt) {
        data = renderer_->createImageData(file, bufferMode_, width, height, 0, false, true);
        if (!data && attempt + 1 < kTextureRequests) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!data)
        setFailureReason(utf8string::format("the renderer made no %d x %d texture in %d requests (asked again at the "
                                            "next request)",
                                            width, height, kTextureRequests));
    return data;
}

// The texture is unlocked only when the lock succeeded, and write runs only when there are pixels.
// The reason is set here only for a texture that could not be locked; a failing write leaves the
// reason to the caller.
bool ImageResource::writeTexture(ImageData& data, const std::function<bool(uint8_t*, int)>& write) {
    const bool locked = data.lock(Lockable::kWrite);
    uint8_t* pixels = locked ? data.getPixels() : nullptr;
    const bool written = pixels && write(pixels, data.getPitch());
    if (locked) data.unlock();
    if (!pixels)
        setFailureReason(utf8string::format("its %d x %d texture could not be written (asked again at the next request)",
                                            data.getWidth(), data.getHeight()));
    return written;
}

// Nothing is requested for a file already loaded, already textured or already asked for.
void ImageResource::decodeAhead(ResourceManager* manager) {
    if (!manager || !renderer_ || file.empty() || isLoaded() || renderer_->findImageData(file)) return;
    DecodeAhead& ahead = manager->getDecodeAhead();
    if (ahead.isRequested(file)) return;
    Application* application = manager->getApplication();
    const std::shared_ptr<ArchiveFile> stream =
        openFile(application ? application->getFileSystem().get() : nullptr, file);
    if (!stream) return;
    std::vector<uint8_t> bytes(stream->getSize());
    size_t got = 0;
    while (got < bytes.size()) {
        // read takes an int count, so each call asks for at most INT_MAX bytes; a read of 0 or
        // less ends the loop.
        const int n = stream->read(bytes.data() + got, static_cast<int>(std::min<size_t>(bytes.size() - got, INT_MAX)));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // A short read drops the request silently, and load then decodes the file itself.
    if (got != bytes.size()) return;
    int maxWidth = 0, maxHeight = 0;
    textureLimits(maxWidth, maxHeight);
    // The same limits the load uses go with the bytes, so the worker refuses the same sizes the
    // loader would.
    ahead.request(file, std::move(bytes), maxWidth, maxHeight);
}

void ImageResource::load(ResourceManager* manager) {
    if (image_) {
        markLoaded();
        return;
    }
    // After unload, image_ is empty but the image may still be alive with another holder;
    // relocking it restores it without touching the texture.
    image_ = weakImage_.lock();
    if (image_) {
        markLoaded();
        return;
    }
    std::shared_ptr<ImageData> data;
    if (!file.empty()) {
        if (!renderer_) {
            setErrorCode(ResourceErrorPrerequisites);
            setFailureReason("no renderer (the \"Renderer\" entry of the application script makes it)");
            return;
        }
        data = renderer_->findImageData(file);
        // Pixels decoded ahead, which a texture made meanwhile leaves unused.
        std::unique_ptr<DecodeAhead::Picture> ahead = manager ? manager->getDecodeAhead().take(file) : nullptr;
        // Where the device can, the texture's pixels are the decoded block
        // itself; else a texture is made and the rows copied in.
        if (!data && ahead && ahead->pixels.size() == size_t(ahead->width) * size_t(ahead->height)) {
            data = renderer_->createImageDataOver(file, ahead->width, ahead->height, ahead->pixels.memory());
            // The texture now owns the pixels, so the loader (and any decoder state) is no longer
            // needed.
            if (data) loader_.reset();
        }
        if (!data && ahead) {
            data = makeTexture(ahead->width, ahead->height);
            // Not loaded either way: the next request tries again (and the
            // texture not written goes, so that nothing finds it).
            if (!data) return;
            // Source rows are packed width words apart; the texture's rows are pitch bytes apart,
            // so each row is copied on its own.
            const bool written = writeTexture(*data, [&](uint8_t* pixels, int pitch) {
                const size_t rowBytes = static_cast<size_t>(ahead->width) * 4;
                for (int y = 0; y < ahead->height; ++y)
                    std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch,
                                ahead->pixels.data() + static_cast<size_t>(y) * ahead->width, rowBytes);
                return true;
            });
            if (!written) return;
            loader_.reset();
        }
        if (!data) {
            prepare(manager);
            int maxWidth = 0, maxHeight = 0;
            textureLimits(maxWidth, maxHeight);
            // getSize opens the loader, so the limits must go in first; once the loader reported
            // too big they are not set again.
            if (maxWidth > 0 && !loader_->isTooBig()) loader_->setMaxSize(maxWidth, maxHeight);
            int width = -1, height = -1;
            // The loader's reason besides the error code.
            auto fail = [&](int code) {
                const std::string& reason = loader_->getError();
                setFailureReason(reason.empty() ? utf8string("the PNG decoder gave no reason") : utf8string(reason));
                setErrorCode(code);
                loader_.reset();
            };
            // getSize tells a refused size apart from any other failed open through isTooBig.
            if (!loader_->getSize(width, height)) {
                fail(loader_->isTooBig() ? ResourceErrorTooBig : ResourceErrorUnspecified);
                return;
            }
            if (!loader_->readHeader()) {
                fail(ResourceErrorUnspecified);
                return;
            }
            data = makeTexture(width, height);
            if (!data) return;  // not loaded: the next request tries again
            bool decoded = true;
            const bool written = writeTexture(*data, [&](uint8_t* pixels, int pitch) {
                decoded = loader_->decodeArgb(pixels, pitch, width, height);
                return decoded;
            });
            // Here decoded still true means write never ran, so the lock failed and writeTexture
            // set the reason; a failed decode is handled below.
            if (!written && decoded) return;  // as above
            if (!decoded) {
                // Damaged pixel data: the texture goes (and with it its
                // registration), so no other image of the file finds it.
                fail(ResourceErrorUnspecified);
                return;
            }
            // decodeArgb may keep decoded pixels with the loader until it is closed; dropping the
            // loader frees them.
            loader_.reset();
        }
    }
    // Each load copies the prototype; with an empty file name data stays empty and the image has
    // no texture.
    image_ = std::make_shared<Image>(*prototype_);
    if (data) image_->assignTexture(data);
    weakImage_ = image_;
    setFailureReason(utf8string());
    markLoaded();
}

// While another holder keeps the image alive, the loader is kept too.
void ImageResource::unload() {
    ResourceObject::unload();
    image_.reset();
    if (weakImage_.expired()) loader_.reset();
}

// The dynamic type must match, so an image and a font of the same file never count as the same
// resource.
bool ImageResource::isSameAs(const ResourceObject& other) const {
    return dynamic_cast<const ImageResource*>(&other) && ResourceObject::isSameAs(other);
}

std::shared_ptr<Image> ImageResource::getImage() const { return image_ ? image_ : weakImage_.lock(); }

// For folder "fonts" and file "big.png" the path is "fonts/big.png". A table without "file" still
// tries "fonts/" but reports nothing when it fails.
std::shared_ptr<ImageResource> loadFontImage(const utf8string& folder, Renderer* renderer, const LuaVar& table,
                                             ResourceManager* manager) {
    utf8string path = folder;
    if (!path.empty()) path += "/";
    utf8string name;
    const bool named = table.getString("file", name);
    if (named) path += name;
    if (path.empty()) return nullptr;
    auto resource = std::make_shared<ImageResource>(renderer, path, 1);
    // Loaded here, in the font's own folder: the path is relative to it.
    resource->load(manager);
    // Both the error code and the image are checked: a failed texture request leaves no error code
    // but no image either.
    if (resource->getErrorCode() == ResourceErrorNone && resource->getImage()) return resource;
    // The font goes on without an image it names: its text would lack the
    // layer without a word.
    if (named) resource->reportFailure(path);
    return nullptr;
}

void FontResource::load(ResourceManager* manager) {
    // A font still held elsewhere after unload is taken back without running the description
    // again.
    if (!font_) font_ = weakFont_.lock();
    // A description that made no font is not run again: its mistake is
    // named once, not at every label that asks for the font.
    if (!font_ && !getFailureReason().empty() && failedDescription_) {
        markLoaded();
        return;
    }
    if (!font_) {
        // Cleared here so that every branch below ends with the single markLoaded call.
        loaded = false;
        Application* application = manager ? manager->getApplication() : nullptr;
        LuaState* state = application ? application->getLuaState().get() : nullptr;
        LuaVar description = state ? state->runFile(file, false, -1.0f) : LuaVar();
        const LuaVar chars = description.isTable() ? description.get("chars") : LuaVar();
        bool anyCharacter = false;
        if (chars.isTable())
            for (auto it = chars.begin(); !it.atEnd() && !anyCharacter; ++it) anyCharacter = it.value.isTable();
        if (!description.isTable()) {
            // A description that fails to run has said why already.
            const bool present = fileExists(application ? application->getFileSystem().get() : nullptr, file);
            setFailureReason(present ? "the font description gives no table" : "File not found.");
            // A missing file is not marked failed, so it is looked for again at the next request.
            failedDescription_ = present;
        } else if (!anyCharacter) {
            // Every label of it would be blank.
            setFailureReason("the font description's \"chars\" lists no character ({ c = 65, ix = 0, iy = 0, sx = 0, "
                             "sy = 0, sw = 10, sh = 14, width = 10 } for each)");
            failedDescription_ = true;
        } else {
            setFailureReason(utf8string());
            const utf8string folder = getDirectoryOnly(file);
            auto defaultImage = loadFontImage(folder, renderer_, description.get("image"), manager);
            // The font is built even when its default image failed to load; it then gets no image.
            font_ = std::make_shared<BitmapFont>(description, defaultImage ? defaultImage->getImage() : nullptr);
            font_->setName(file);
            weakFont_ = font_;
            LuaVar layers = description.get("layers");
            for (auto it = layers.begin(); !it.atEnd(); ++it) {
                if (!it.value.isTable()) continue;
                auto image = loadFontImage(folder, renderer_, it.value, manager);
                if (!image) continue;  // a layer without an image is dropped
                auto layer = std::make_shared<FontLayer>();
                layer->image = image->getImage();
                LuaVar colour = it.value.get("color");
                if (!colour.isNil()) layer->colour = Color(colour);
                readFloatField(it.value, "padding", layer->padding);
                // The font's largest padding is raised before the layer is added, for every layer
                // that loaded an image.
                font_->raiseMaxPadding(layer->padding);
                font_->addLayer(layer);
            }
        }
    }
    markLoaded();
}

// weakFont_ is kept, so a font that labels still hold is reused by the next load.
void FontResource::unload() {
    ResourceObject::unload();
    font_.reset();
}

bool FontResource::isSameAs(const ResourceObject& other) const {
    return dynamic_cast<const FontResource*>(&other) && ResourceObject::isSameAs(other);
}

std::shared_ptr<BitmapFont> FontResource::getBitmapFont() const { return font_ ? font_ : weakFont_.lock(); }

}  // namespace Kesh
