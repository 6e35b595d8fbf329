// The engine's own factories, in the order the application registers them:
// shared factories first, then node factories. Each engine class joins this
// list when it is built; the classes still to come are kept in their places
// as comments, so that the order stays visible in one place. The setup
// entries register further factories as they create their services
// ("SceneManager": Dialog, Scene, SceneTransition, Layer again; "Renderer":
// Image, Font; "SoundManager": Stream, Sound).

#include "application/engine_application.h"
#include "script/object_factory.h"
#include "media/media_animation.h"
#include "media/particles/particle_effect.h"
#include "media/sound/sound_node.h"
#include "media/video/video.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_fraction.h"
#include "modifiers/modifier_group.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "resources/mask_resource.h"
#include "nodes/game_node.h"
#include "scenes/dialog_painter_ex.h"
#include "scenes/layer.h"
#include "sprites/label.h"
#include "sprites/label_letters.h"
#include "sprites/modifier_frame.h"
#include "sprites/sprite.h"
#include "widgets/button.h"
#include "widgets/button_url.h"
#include "widgets/input_label.h"
#include "widgets/scroll_panel.h"
#include "widgets/slider.h"
#include "widgets/switch.h"

namespace Kesh {

void EngineApplication::registerFactories() {
    // The media keys of node animations ("play", "sound", "particle").
    installMediaAnimationSteps();
    ObjectFactory* factory = objectFactory.get();
    if (!factory) return;
    // Shared factories:
    factory->registerSharedFactory("AnimTree", std::make_shared<SharedObjectFactory<AnimTree>>([] { return new AnimTree(); }));
    factory->registerSharedFactory(
        "Mask", std::make_shared<ResourceFactory<MaskResource>>("MaskResource", [] { return new MaskResource(); }));
    factory->registerSharedFactory("Pyro", std::make_shared<ResourceFactory<ParticleResource>>(
                                               "ParticleResource", [] { return new ParticleResource(); }));
    factory->registerSharedFactory("DialogPainter",
                                   std::make_shared<SharedObjectFactory<DialogPainter>>([] { return new DialogPainter(); }));
    factory->registerSharedFactory(
        "DialogPainterEx", std::make_shared<SharedObjectFactory<DialogPainterEx>>([] { return new DialogPainterEx(); }));
    factory->registerSharedFactory("Modifier", std::make_shared<SharedObjectFactory<Modifier>>([] { return new Modifier(); }));
    factory->registerSharedFactory("ModifierGroup",
                                   std::make_shared<SharedObjectFactory<ModifierGroup>>([] { return new ModifierGroup(); }));
    factory->registerSharedFactory("ModifierAlpha",
                                   std::make_shared<SharedObjectFactory<ModifierAlpha>>([] { return new ModifierAlpha(); }));
    factory->registerSharedFactory("ModifierScale",
                                   std::make_shared<SharedObjectFactory<ModifierScale>>([] { return new ModifierScale(); }));
    factory->registerSharedFactory(
        "ModifierFraction", std::make_shared<SharedObjectFactory<ModifierFraction>>([] { return new ModifierFraction(); }));
    factory->registerSharedFactory("ModifierFrame",
                                   std::make_shared<SharedObjectFactory<ModifierFrame>>([] { return new ModifierFrame(); }));
    factory->registerSharedFactory("ModifierDelay",
                                   std::make_shared<SharedObjectFactory<ModifierDelay>>([] { return new ModifierDelay(); }));
    factory->registerSharedFactory(
        "ModifierObsolete", std::make_shared<SharedObjectFactory<ModifierObsolete>>([] { return new ModifierObsolete(); }));
    // A number spinner is a plain fraction modifier under a second name.
    factory->registerSharedFactory(
        "ModifierNumberSpinner", std::make_shared<SharedObjectFactory<ModifierFraction>>([] { return new ModifierFraction(); }));
    factory->registerSharedFactory("ModifierPositionLine", std::make_shared<SharedObjectFactory<ModifierPositionLine>>(
                                                               [] { return new ModifierPositionLine(); }));
    // Node factories:
    factory->registerFactory("Layer", std::make_shared<NodeFactory<Layer>>([] { return new Layer(); }));
    factory->registerFactory("GameNode", std::make_shared<NodeFactory<GameNode>>([] { return new GameNode(); }));
    factory->registerFactory("SoundNode", std::make_shared<NodeFactory<SoundNode>>([] { return new SoundNode(); }));
    factory->registerFactory("Sprite", std::make_shared<NodeFactory<Sprite>>([] { return new Sprite(); }));
    factory->registerFactory("Button", std::make_shared<NodeFactory<Button>>([] { return new Button(); }));
    factory->registerFactory("ButtonURL", std::make_shared<NodeFactory<ButtonURL>>([] { return new ButtonURL(); }));
    factory->registerFactory("Label", std::make_shared<NodeFactory<Label>>([] { return new Label(); }));
    factory->registerFactory("InputLabel", std::make_shared<NodeFactory<InputLabel>>([] { return new InputLabel(); }));
    factory->registerFactory("LabelLetters", std::make_shared<NodeFactory<LabelLetters>>([] { return new LabelLetters(); }));
    factory->registerFactory("ParticleEffect",
                             std::make_shared<NodeFactory<ParticleEffect>>([] { return new ParticleEffect(); }));
    factory->registerFactory("ScrollPanel", std::make_shared<NodeFactory<ScrollPanel>>([] { return new ScrollPanel(); }));
    factory->registerFactory("Slider", std::make_shared<NodeFactory<Slider>>([] { return new Slider(); }));
    factory->registerFactory("Switch", std::make_shared<NodeFactory<Switch>>([] { return new Switch(); }));
    factory->registerFactory("TheoraVideo", std::make_shared<NodeFactory<TheoraVideo>>([] { return new TheoraVideo(); }));
}

}  // namespace Kesh
