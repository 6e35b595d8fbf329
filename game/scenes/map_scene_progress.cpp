// The map's presentation of the player's progress: every day takes the look
// of the profile, and what is new since the last visit (an unlocked day, new
// stars, a pin) is shown once over the following frames, on modifier chains
// hung onto the root the caller gives. Every day has its own branch on that
// root, which starts 50 ms later for each unlock queued before it.

#include "application/player_manager.h"
#include "core/debug_output.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "game/scenes/day_sprite.h"
#include "game/scenes/episode_sprite.h"
#include "game/scenes/map_scene.h"
#include "game/sprites/swipe_sprite.h"
#include "media/particles/modifier_particles.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "script/application.h"
#include "sprites/modifier_frame.h"

namespace {

using Kesh::ModifierPtr;
using Kesh::utf8string;

// The delay by which each unlock presentation moves the later days' branches.
constexpr int kUnlockStagger = 50;

// The page of the episode among the map's nodes: the one the map made for
// it while that stands among them (without a walk of the whole tree), else
// the first; null when there is none.
EpisodeSprite* findPage(MapScene* map, int episode) {
    if (EpisodeSprite* own = map->getEpisode(episode); own && own->getEpisode() == episode && !own->isObsolete()) {
        for (Kesh::GameNode* node = own->getParent(); node; node = node->getParent())
            if (node == map) return own;
    }
    Kesh::GameNode* found = Kesh::GameNode::findNodeIf(map, [episode](Kesh::GameNode* node) {
        auto* page = dynamic_cast<EpisodeSprite*>(node);
        return page && page->getEpisode() == episode && !page->isObsolete() ? 1 : 0;
    });
    return static_cast<EpisodeSprite*>(found);
}

const char* const kEffects = "effects:particles";
// The sound of a day's last star (and of an unlock), and of its k-th star.
const char* const kAllStarsSound = "3star_score_reached:sound";
utf8string starSound(int k) { return utf8string("coin") + utf8string::fromInt(k) + ":sound"; }

std::shared_ptr<Kesh::ParticleLibrary> effectsLibrary() {
    Kesh::Application* app = Kesh::Application::instance;
    const auto& resources = app ? app->getResourceManager() : nullptr;
    return resources ? resources->getParticleLibrary(kEffects) : nullptr;
}

ModifierPtr sound(const utf8string& key) { return Kesh::ModifierSound::createByName(key, 1.0f, 0.0f, 1.0f, 0); }

ModifierPtr scaleTo(Kesh::GameNode* node, float scale, int duration, Kesh::EaseCurve curve) {
    return Kesh::ModifierScale::create(node, scale, duration)->withCurve(curve);
}

// Queues on the step the particle effect, under the node at (x, y); nothing
// without the library.
void effectAfter(const ModifierPtr& step, const std::shared_ptr<Kesh::ParticleLibrary>& library, Kesh::GameNode* node,
                 const char* effect, float x, float y, float scale) {
    if (library && node) step->add(Kesh::makeModifierParticles(node, library, effect, x, y, scale));
}

}  // namespace

void MapScene::loadProgressAhead(Kesh::ResourceManager& resources) {
    resources.loadAhead(kEffects);
    for (int k = 1; k <= DayButtonState::kMaxStars; ++k) resources.loadAhead(starSound(k));
    resources.loadAhead(kAllStarsSound);
}

std::vector<std::shared_ptr<Kesh::Sound>> MapScene::loadedProgressSounds(Kesh::ResourceManager& resources) {
    std::vector<std::shared_ptr<Kesh::Sound>> sounds;
    auto hold = [&](const utf8string& name) {
        const std::shared_ptr<Kesh::ResourceObject> resource = resources.findResource(name);
        auto* sound = dynamic_cast<Kesh::SoundResource*>(resource.get());
        if (sound && sound->isLoaded() && sound->getSound()) sounds.push_back(sound->getSound());
    };
    for (int k = 1; k <= DayButtonState::kMaxStars; ++k) hold(starSound(k));
    hold(kAllStarsSound);
    return sounds;
}

void MapScene::updateDays(const Kesh::ModifierPtr& root, bool jumpToSelected) {
    layout();
    Player* player = getCurrentPlayer();
    if (!player || !root) return;
    const std::shared_ptr<Kesh::ParticleLibrary> effects = effectsLibrary();
    const ShiftQueue& queue = player->getShiftQueue();
    const int selectedEpisode = queue.episodeId;
    auto* carousel = dynamic_cast<SwipeSprite*>(findChild("scroll", true));
    if (!carousel) Kesh::outputDebugText("Map: no carousel \"scroll\"; the pages are not moved to their news\n");
    Kesh::WeakRef<SwipeSprite> carouselRef(carousel);

    int delay = 0;
    bool changed = false;
    ModifierPtr last = root;
    for (int episode = 1; episode <= kEpisodes; ++episode) {
        if (episode == selectedEpisode && jumpToSelected && carousel) carousel->setActiveItem(episode - 1, false);
        EpisodeSprite* page = findPage(this, episode);
        for (int shift = 1; shift <= EpisodeSprite::kDays; ++shift) {
            ModifierPtr branch = root->add(Kesh::ModifierDelay::create(delay));
            DaySprite* day = page ? page->getDay(shift) : nullptr;
            if (!day) continue;
            ShiftStatistics& record = player->getShiftStatistics(episode, shift);
            const DayButtonState look = DayButtonState::of(*player, episode, shift);
            day->applyLook(look);
            Kesh::GameNode* dayPage = day->getParent();
            bool firstStar = false;

            // The lock drops with a bounce: a copy of the day in its locked
            // look shrinks, swells and settles, then fades over the day.
            if (look.unlocked && !record.unlockPresented) {
                Kesh::SmartPtr<Kesh::Sprite> overlay(new Kesh::Sprite(static_cast<const Kesh::Sprite&>(*day)));
                overlay->setImage(mapImage(DayButtonState::imageKey(look.kind, false)));
                overlay->setFlag(Kesh::IgnoreParentsAlpha, true);
                overlay->setScale(1.0f);
                overlay->setPosition(Kesh::PointF(0, 0));
                if (Kesh::GameNode* first = day->getFirstChild())
                    Kesh::GameNode::insertBefore(first, overlay.get());
                else
                    day->addChild(overlay.get());
                day->setAlpha(0.0f);
                if (episode != selectedEpisode) {
                    const int item = episode - 1;
                    branch = branch->add(Kesh::ModifierFunction::createDetached([carouselRef, item] {
                        if (Kesh::SmartPtr<SwipeSprite> scroll = carouselRef.lock()) scroll->scrollToItem(item, 1000);
                    }));
                }
                ModifierPtr bounce = branch->add(Kesh::ModifierDelay::create(200))
                                         ->add(scaleTo(overlay.get(), 0.7f, 200, Kesh::easeOut))
                                         ->add(scaleTo(overlay.get(), 1.6f, 200, Kesh::easeInOut))
                                         ->add(scaleTo(overlay.get(), 1.0f, 200, Kesh::easeIn));
                bounce->add(sound(kAllStarsSound));
                bounce->add(Kesh::ModifierAlpha::create(day, 1.0f, 0));
                branch = bounce->add(Kesh::ModifierAlpha::create(overlay.get(), 0.0f, 300))
                             ->add(Kesh::makeModifierObsolete(overlay.get()));
                last = branch;
                delay += kUnlockStagger;
                record.unlockPresented = true;
                changed = true;
            }

            // Stars pop in one after the other, each once; all of them
            // earned at last, fireworks.
            for (int k = 1; k <= day->getStarCount(); ++k) {
                Kesh::Sprite* star = day->getStar(k - 1);
                star->setAlpha(0.0f);
                if (k > DayButtonState::kMaxStars || !look.starEarned[k - 1]) continue;
                star->setFrame(1);
                if (record.starsPresented >= k) {
                    star->setAlpha(1.0f);
                    continue;
                }
                record.starsPresented = k;
                branch->add(Kesh::ModifierAlpha::create(star, 1.0f, 250));
                effectAfter(branch, effects, dayPage, "map_star_unlock", star->getX() + day->getX(),
                            star->getY() + day->getY(), 1.0f);
                branch = branch->add(sound(starSound(k)))
                             ->add(Kesh::ModifierDelay::create(400));
                last = branch;
                if (k == 1) changed = firstStar = true;
                if (k == day->getStarCount()) {
                    effectAfter(branch, effects, dayPage, "3_star_fireworks", day->getX(), day->getY(), 2.0f);
                    branch = branch->add(sound(kAllStarsSound));
                    last = branch;
                }
            }

            // The pin lands with dust when the day gets its first star.
            Kesh::Sprite* pin = page->getPin(shift);
            if (!pin) continue;
            pin->setVisible(look.pinVisible);
            float frameTime = 0;
            if (look.pinVisible && pin->getLuaTable().getFloat("pinFrameTime", frameTime))
                getModifierRoot()->add(Kesh::ModifierFrame::create(pin, frameTime, -1, Kesh::Forward));
            if (firstStar) {
                const float scale = pin->scaleX;
                pin->setScale(0.0f);
                ModifierPtr landing = branch->add(Kesh::ModifierDelay::create(400));
                effectAfter(landing, effects, pin->getParent(), "fix_dust", pin->getX(), pin->getY(), 3.0f);
                landing->add(scaleTo(pin, scale, 500, Kesh::easeOver));
            }
        }
    }

    // The next shift's level start opens by itself once the news are shown;
    // not when the shift before it is a challenge the player skipped, nor
    // at the challenge the map introduces on its own (episode 1, shift 3).
    const int unlockedEpisode = queue.unlockedEpisode;
    const int unlockedShift = queue.unlockedShift;
    if (changed && unlockedEpisode <= kEpisodes &&
        !(unlockedShift - 1 >= 1 && ShiftCalendar::isChallenge(unlockedEpisode, unlockedShift - 1)) &&
        !(unlockedEpisode == 1 && unlockedShift == 3)) {
        EpisodeSprite* page = findPage(this, unlockedEpisode);
        if (DaySprite* next = page ? page->getDay(unlockedShift) : nullptr) {
            Kesh::WeakRef<DaySprite> nextRef(next);
            last->add(Kesh::ModifierFunction::createDetached([nextRef] {
                if (Kesh::SmartPtr<DaySprite> day = nextRef.lock()) day->sendCommandToTarget("onClick");
            }));
        }
    }

    EpisodeSprite* selectedPage = findPage(this, selectedEpisode);
    if (DaySprite* selected = selectedPage ? selectedPage->getDay(queue.resolvedShift(queue.shiftId)) : nullptr)
        selected->setChecked(true);

    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
}
