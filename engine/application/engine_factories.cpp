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
    factory->registerShared<AnimTree>("AnimTree");
    factory->registerSharedFactory(
        "Mask", std::make_shared<ResourceFactory<MaskResource>>("MaskResource", [] { return new MaskResource(); }));
    factory->registerSharedFactory("Pyro", std::make_shared<ResourceFactory<ParticleResource>>(
                                               "ParticleResource", [] { return new ParticleResource(); }));
    factory->registerShared<DialogPainter>("DialogPainter");
    factory->registerShared<DialogPainterEx>("DialogPainterEx");
    factory->registerShared<Modifier>("Modifier");
    factory->registerShared<ModifierGroup>("ModifierGroup");
    factory->registerShared<ModifierAlpha>("ModifierAlpha");
    factory->registerShared<ModifierScale>("ModifierScale");
    factory->registerShared<ModifierFraction>("ModifierFraction");
    factory->registerShared<ModifierFrame>("ModifierFrame");
    factory->registerShared<ModifierDelay>("ModifierDelay");
    factory->registerShared<ModifierObsolete>("ModifierObsolete");
    // A number spinner is a plain fraction modifier under a second name.
    factory->registerShared<ModifierFraction>("ModifierNumberSpinner");
    factory->registerShared<ModifierPositionLine>("ModifierPositionLine");
    // Node factories:
    factory->registerNode<Layer>("Layer");
    factory->registerNode<GameNode>("GameNode");
    factory->registerNode<SoundNode>("SoundNode");
    factory->registerNode<Sprite>("Sprite");
    factory->registerNode<Button>("Button");
    factory->registerNode<ButtonURL>("ButtonURL");
    factory->registerNode<Label>("Label");
    factory->registerNode<InputLabel>("InputLabel");
    factory->registerNode<LabelLetters>("LabelLetters");
    factory->registerNode<ParticleEffect>("ParticleEffect");
    factory->registerNode<ScrollPanel>("ScrollPanel");
    factory->registerNode<Slider>("Slider");
    factory->registerNode<Switch>("Switch");
    factory->registerNode<TheoraVideo>("TheoraVideo");
}

}  // namespace Kesh
