// The particle effects of the game's scenes: every emitter the scenes ask
// the project's library "effects:particles" for is in it, and the map's
// diamond badge counts the presents the diamonds buy and sparkles until the
// first-diamonds hint has been shown.

#include <gtest/gtest.h>

#include <string>

#include "game/scenes/map_pages_fixture.h"
#include "media/particles/modifier_particles.h"
#include "modifiers/modifier_group.h"
#include "resources/particle_library.h"
#include "sprites/label.h"

namespace {

class SceneEffectsTest : public MapPages::Fixture {
protected:
    // The emitters of the particle steps under the modifier (a group's
    // members too), in order.
    static void collectEffects(const Kesh::ModifierPtr& modifier, std::string& names) {
        if (auto* effect = dynamic_cast<Kesh::ModifierParticles*>(modifier.get()))
            names += (names.empty() ? "" : " ") + effect->getEmitterName().bytes();
        if (auto* group = dynamic_cast<Kesh::ModifierGroup*>(modifier.get()))
            for (const Kesh::ModifierPtr& member : group->getMembers()) collectEffects(member, names);
        for (const Kesh::ModifierPtr& child : modifier->getChildren()) collectEffects(child, names);
    }
};

TEST_F(SceneEffectsTest, TheProjectsLibraryHoldsEveryEffectTheScenesPlay) {
    std::shared_ptr<Kesh::ParticleLibrary> library = app().getResourceManager()->getParticleLibrary("effects:particles");
    ASSERT_TRUE(library);
    // The map's badges, stars, fireworks and pins; the diamond room's
    // purchase; the trophy room's reveal (the first emitter); the score
    // floaters' heart.
    for (const char* name : {"sparkle_ring", "got_expert", "map_star_unlock", "3_star_fireworks", "fix_dust",
                             "flashing", "3star_score_reached_fullscreen", "sparkle", "got_heart_trail",
                             "heart_trail"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(library->createEmitter(name));
    }
    EXPECT_EQ(library->getEmitterName(0).bytes(), "sparkle");
}

TEST_F(SceneEffectsTest, TheDiamondBadgeCountsThePresentsAndSparklesUntilItsHintIsShown) {
    runLua("local function corner(name) return { class = 'Button', name = name, width = 100, height = 80,\n"
           "  children = { { class = 'Sprite', name = 'collectables_left', visible = false },\n"
           "               { class = 'Label', name = 'collectables_left_text', visible = false } } } end\n"
           "scenes.badged = { class = 'MapScene', components = { corner('trophy'), corner('diamond') } }\n"
           "presentsDesc = {}\n"
           "for n = 1, 13 do presentsDesc[n] = { price = 100 * n } end\n");
    struct Case {
        int diamonds;
        bool hintShown;
        const char* badge;  // empty: hidden
        const char* effects;
    };
    const Case cases[] = {
        {50, false, "", ""},
        {300, false, "2", "sparkle_ring sparkle_ring got_expert"},
        {300, true, "2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.diamonds) + (c.hintShown ? " after the hint" : ""));
        player().setCount("challenge_token", c.diamonds);
        if (c.hintShown) player().markHintShown("FIRST_DIAMONDS_PARTICLES");
        Kesh::SceneManager& scenes = *app().getSceneManager();
        scenes.setNextScene(scenes.createScene("badged", Kesh::utf8string()));
        scenes.update(0);
        auto* badged = dynamic_cast<MapScene*>(scenes.getCurrentScene());
        ASSERT_TRUE(badged);
        Kesh::GameNode* diamond = badged->findChild("diamond", true);
        ASSERT_TRUE(diamond);
        auto* text = dynamic_cast<Kesh::Label*>(diamond->findChild("collectables_left_text", true));
        ASSERT_TRUE(text);
        EXPECT_EQ(diamond->findChild("collectables_left", true)->isVisible(), *c.badge != 0);
        EXPECT_EQ(text->isVisible(), *c.badge != 0);
        if (*c.badge) {
            EXPECT_EQ(text->getText().bytes(), c.badge);
        }
        std::string effects;
        collectEffects(badged->getModifierRoot(), effects);
        EXPECT_EQ(effects, c.effects) << "no trophies to collect: every badge effect is the diamond's";
    }
}

}  // namespace
