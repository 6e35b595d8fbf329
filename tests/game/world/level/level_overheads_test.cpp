// What the level gives the overheads of its sprites: its balloon layer as
// their parent and its story fade as their alpha in story mode.

#include <gtest/gtest.h>

#include "level_fixture.h"
#include "modifiers/modifier_alpha.h"

using namespace Kesh;

namespace {

using LevelOverheads = LevelFixture::Test;

TEST_F(LevelOverheads, OverheadsJoinTheBalloonLayerAndFollowTheStoryFade) {
    SmartPtr<BaseLevel> level = makeLevel();
    LevelServices* services = LevelServices::current();
    ASSERT_EQ(services, static_cast<LevelServices*>(level.get()));
    ASSERT_EQ(level->getBalloonLayer(), level->getLayer(BaseLevel::kBalloonLayer));

    SmartPtr<SpriteExt> sprite(new SpriteExt(100, 200));
    level->getGameLayer()->addChild(sprite.get());
    SmartPtr<SpriteExt> icon(new SpriteExt());
    sprite->setOverhead(icon, nullptr, PointF(), utf8string(), SpriteExt::PopNever);
    EXPECT_EQ(icon->getParent(), level->getBalloonLayer());

    const std::shared_ptr<ModifierAlpha>& fade = level->getStoryFade();
    fade->setStartAlpha(0.2f);
    fade->setEndAlpha(0.6f);
    fade->setDuration(100);
    fade->update(50);
    EXPECT_FLOAT_EQ(services->getStoryFadeValue(), level->storyFadeValue());
    EXPECT_FLOAT_EQ(services->getStoryFadeValue(), 0.4f);
}

}  // namespace
