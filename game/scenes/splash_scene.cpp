/*
 * Shows a sequence of splash images, each with an optional subtitle, before leaving for the intro
 * room or the map. `onFirstActivate` reads timings from Lua globals and fills the queue. A first
 * start or an empty player list gets only the story image. Otherwise the queue holds four branding
 * images plus the story image, with theme music playing and the map's pictures decoding ahead.
 * `showNextSplash` takes images from the queue until one loads, then builds a container and a
 * modifier chain whose last step calls `showNextSplash` again through a weak reference. When the
 * queue runs out, `sequenceDone_` is set, and `tick` leaves once `leavePending_` is also set,
 * either directly or through the "new_player" dialog.
 */
#include "game/scenes/splash_scene.h"

#include <algorithm>

#include "application/player_manager.h"
#include "files/archive.h"
#include "files/paths.h"
#include "game/progress/player.h"
#include "game/scenes/map_scene.h"
#include "media/sound/sound_manager.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "resources/image_resource.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "window/game_window.h"

namespace {

// Splash images are laid out for a screen this wide.
constexpr float kDesignWidth = 2048.0f;
// A subtitle's bottom right corner, from the middle of its image (design
// units): under the right half of an image 1024 x 512, below it.
constexpr float kSubtitleRight = 512.0f, kSubtitleBottom = 384.0f;

// `layout` finds the current image's container by this name; each image gets a fresh one.
const char* const kContainer = "splash";
// The story image closes the full sequence and is the whole of the short one.
const char* const kStoryImage = "branding/original_story.png";
const char* const kBrandingImages[] = {"branding/branding1.png", "branding/branding2.png", "branding/branding3.png",
                                       "branding/branding4.png", kStoryImage};

// The window's width over the design width (1 without a window).
float designScale() {
    Kesh::GameWindow* w = SceneEx::gameWindow();
    // A window 1024 units wide gives 0.5.
    return w ? w->getUnitWidth() / kDesignWidth : 1.0f;
}

// Whether the path names a PNG or JPEG file by its extension (all of a
// path without a dot).
bool isImagePath(const Kesh::utf8string& path) {
    // For example, "a/B.PNG" folds to "png" and passes. "readme" has no dot, so the whole name is
    // tested and fails, and "x.jpeg" fails too.
    const std::string& bytes = path.bytes();
    const size_t dot = bytes.rfind('.');
    const std::string extension = dot == std::string::npos ? bytes : bytes.substr(dot + 1);
    const std::string folded = Kesh::utf8string::foldCase(Kesh::utf8string(extension)).bytes();
    return folded == "png" || folded == "jpg";
}

}  // namespace

// Sized to the window rather than to SceneEx's fixed size, and filled with a solid colour.
SplashScene::SplashScene() {
    setLuaClass("SplashScene");
    if (Kesh::GameWindow* w = SceneEx::gameWindow()) resize(w->getUnitWidth(), w->getUnitHeight());
    drawStyle = Kesh::DrawColor;
    setColor(Kesh::Color(1, 0, 0, 0));
}

void SplashScene::onFirstActivate() {
    SceneEx::onFirstActivate();
    Kesh::Application* app = Kesh::Application::instance;
    // Without an interpreter, `fadeTime_` and `displayTime_` keep their initial values.
    if (app && app->getLuaState() && app->getLuaState()->getInterpreter()) {
        Kesh::LuaVar globals = app->getLuaState()->getGlobals();
        globals.getInt("splashFadeTime", fadeTime_);
        globals.getInt("splashDisplayTime", displayTime_);
    }
    const auto& players = app ? app->getPlayerManager() : nullptr;
    // With no player manager, the full sequence plays.
    const bool shortSequence = players && (players->players.empty() || firstStartPlayer());
    pendingImages_.clear();
    if (shortSequence) {
        pendingImages_.pushBack(kStoryImage);
    } else {
        const auto& sounds = app ? app->getSoundManager() : nullptr;
        const auto& resources = app ? app->getResourceManager() : nullptr;
        if (sounds && resources) {
            if (auto theme = resources->getStreamingAudio("MUSIC_theme:music"))
                sounds->playMusic(1000, 700, theme, 300, 1.0f);
        }
        for (const char* path : kBrandingImages) pendingImages_.pushBack(path);
        // The map comes next: its pictures are decoded while the splash shows.
        MapScene::decodePicturesAhead();
    }
    // Starts the first image; each later one is started by the end of the previous chain.
    showNextSplash();
}

// Returns null without its services or when the file is absent. Subtitles also come through here,
// so a missing "_sub.png" is silently skipped.
std::shared_ptr<Kesh::Image> SplashScene::loadImage(const Kesh::utf8string& path) {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getFileSystem() || !app->getResourceManager() || !app->getRenderer()) return nullptr;
    if (!app->getFileSystem()->fileExists(path)) return nullptr;
    auto resource = std::make_shared<Kesh::ImageResource>(app->getRenderer().get(), path, 1);
    app->getResourceManager()->loadResource(resource);
    std::shared_ptr<Kesh::Image> image = resource->getImage();
    if (resource->getErrorCode() != Kesh::ResourceErrorNone || !image) {
        // A branding file that is there but broken is named; a missing one
        // is only left out.
        resource->reportFailure(path);
        return nullptr;
    }
    return image;
}

void SplashScene::showNextSplash() {
    std::shared_ptr<Kesh::Image> image;
    std::shared_ptr<Kesh::Image> subtitle;
    // Non-image paths and images that fail to load are skipped, so one bad entry does not end the
    // sequence. A subtitle is looked for only beside an image that loaded.
    while (!image && !pendingImages_.empty()) {
        const Kesh::utf8string path = pendingImages_[0];
        pendingImages_.erase(0, 1);
        if (!isImagePath(path)) continue;
        image = loadImage(path);
        if (image) subtitle = loadImage(Kesh::getPathWithoutExtension(path) + "_sub.png");
    }
    Kesh::ModifierPtr animation = newAnimation(Kesh::utf8string());
    // When no image remains, the sequence is done. Without an animation, nothing is shown.
    sequenceDone_ = !image;
    if (!image || !animation) return;

    Kesh::SmartPtr<Kesh::Sprite> container(new Kesh::Sprite());
    container->setName(kContainer);
    addComponent(container.get(), true);

    Kesh::SmartPtr<Kesh::Sprite> picture(new Kesh::Sprite(0, 0, image));
    picture->setName("picture");
    picture->setAnchorMode(Kesh::AnchorCenter);
    // The picture is centred on the container's origin and starts transparent for the fade-in.
    picture->setAlpha(0.0f);
    container->addChild(picture.get());

    Kesh::SmartPtr<Kesh::Sprite> sub;
    if (subtitle) {
        sub = new Kesh::Sprite(0, 0, subtitle);
        sub->setName("sub");
        sub->setAnchorMode(Kesh::AnchorBottomRight);
        // For a 1024 x 512 image, this sets the subtitle's right edge flush with the image's right
        // edge and its bottom 128 units below the image.
        sub->setPosition(Kesh::PointF(kSubtitleRight, kSubtitleBottom));
        sub->setAlpha(0.0f);
        container->addChild(sub.get());
    }
    // Positions the container before its first frame.
    layout();

    // In, beside it the subtitle; a wait; out, beside it the subtitle; then
    // the container goes and the next image comes.
    Kesh::ModifierPtr fadeIn = Kesh::ModifierAlpha::create(picture.get(), 1.0f, fadeTime_);
    // Each image takes fadeTime_ × 2 + displayTime_. The `also` calls run the subtitle's fades at
    // the same time as the picture's.
    animation->add(fadeIn);
    if (sub) fadeIn->also(Kesh::ModifierAlpha::create(sub.get(), 1.0f, fadeTime_));
    Kesh::ModifierPtr wait = fadeIn->add(Kesh::ModifierDelay::create(displayTime_));
    Kesh::ModifierPtr fadeOut = wait->add(Kesh::ModifierAlpha::create(picture.get(), 0.0f, fadeTime_));
    if (sub) fadeOut->also(Kesh::ModifierAlpha::create(sub.get(), 0.0f, fadeTime_));
    Kesh::ModifierPtr remove = fadeOut->add(Kesh::makeModifierObsolete(container.get()));
    // Through the weak reference, the last step does nothing if the scene is gone by the time the
    // chain ends.
    Kesh::WeakRef<SplashScene> self(this);
    remove->add(Kesh::ModifierFunction::createDetached([self] {
        if (Kesh::SmartPtr<SplashScene> scene = self.lock()) scene->showNextSplash();
    }));
}

void SplashScene::tick(int dt) {
    SceneEx::tick(dt);
    // The map's pictures decoded meanwhile go into their textures, one a
    // frame.
    if (Kesh::ResourceManager* resources = resourceManager()) resources->loadDecodedAheadStep();
    // `leavePending_` is cleared so that leaving is attempted only once.
    if (!sequenceDone_ || !leavePending_) return;
    leavePending_ = false;
    Kesh::Application* app = Kesh::Application::instance;
    const auto& players = app ? app->getPlayerManager() : nullptr;
    // With no manager or with existing players, the scene leaves at once. Otherwise it opens
    // "new_player", whose command leaves.
    if (!players || !players->players.empty()) {
        leaveSplash();
        return;
    }
    if (Kesh::Dialog* dialog = createDialogByName("new_player")) addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
}

void SplashScene::handleCommand(const Kesh::utf8string& command, Kesh::GameNode*) {
    if (command == "new_player") leaveSplash();
}

// A first start means the current player has exactly episode 1, shift 1 unlocked and has not seen
// the intro.
Player* SplashScene::firstStartPlayer() {
    Kesh::Application* app = Kesh::Application::instance;
    const auto& players = app ? app->getPlayerManager() : nullptr;
    auto* player = players ? dynamic_cast<Player*>(players->current.get()) : nullptr;
    if (!player || player->getShiftQueue().unlockedEpisode != 1 || player->getShiftQueue().unlockedShift != 1 || player->hasSeenIntro())
        return nullptr;
    return player;
}

void SplashScene::leaveSplash() {
    Kesh::SceneManager* scenes = getSceneManager();
    if (!scenes) return;
    // Queues "intro_start", which `RoamingScene` answers with the letterbox, and goes to the
    // "roam" scene.
    if (Player* player = firstStartPlayer()) {
        player->getShiftQueue().episodeId = 1;
        player->getShiftQueue().shiftId = 1;
        player->unlockShift(1, 1);
        player->queueAnimation(animationScriptPath("intro"), "intro_start");
        if (Kesh::Scene* intro = scenes->createScene("roam", Kesh::utf8string())) scenes->setNextScene(intro);
        return;
    }
    Kesh::Scene* map = scenes->createScene("map", Kesh::utf8string());
    if (!map) return;
    // The overlay flag is set only when the created scene is a MapScene.
    if (auto* mapScene = dynamic_cast<MapScene*>(map)) mapScene->setShowOverlayOnActivate(true);
    scenes->setNextScene(map);
}

void SplashScene::layout() {
    auto* container = getChild<Kesh::Sprite>(kContainer);
    if (!container) return;
    Kesh::GameWindow* w = SceneEx::gameWindow();
    const float width = w ? w->getUnitWidth() : getWidth(), height = w ? w->getUnitHeight() : getHeight();
    const float scale = designScale();
    // The image and its subtitle below it, as one, about the window's
    // middle at whatever height it has.
    float top = 0, bottom = 0;
    if (auto* picture = container->getChild<Kesh::Sprite>("picture")) {
        // The picture spans -h/2 to h/2, and the subtitle's y can extend the bottom. For example,
        // a 512-high image with a subtitle at 384 gives a midpoint of (-256 + 384)/2 = 64. At
        // scale 0.5 in a window 768 high, y = 384 - 32 = 352.
        top = -picture->getImageHeight() / 2.0f;
        bottom = -top;
    }
    if (auto* sub = container->getChild<Kesh::Sprite>("sub")) bottom = std::max(bottom, sub->getY());
    container->setScale(scale);
    container->setPosition(Kesh::PointF(width / 2, height / 2 - (top + bottom) / 2 * scale));
}

// Registers "SplashScene" under "SceneEx" with no methods of its own.
void SplashScene::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SceneEx>(state, "SplashScene", "SceneEx");
}
