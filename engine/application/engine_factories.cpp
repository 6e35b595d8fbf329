// The engine's own factories, in the order the application registers them:
// shared factories first, then node factories. Each engine class joins this
// list when it is built; the classes still to come are kept in their places
// as comments, so that the order stays visible in one place. The setup
// entries register further factories as they create their services
// ("SceneManager": Dialog, Scene, SceneTransition, Layer again; "Renderer":
// Image, Font; "SoundManager": Stream, Sound).

#include "application/engine_application.h"
#include "script/object_factory.h"
#include "media/particles/particle_effect.h"
#include "resources/mask_resource.h"
#include "scene/game_node.h"

namespace Kesh {

void EngineApplication::registerFactories() {
    ObjectFactory* factory = objectFactory.get();
    if (!factory) return;
    // Shared factories:
    //   "AnimTree" (AnimTree, given the Lua state),
    factory->registerSharedFactory(
        "Mask", std::make_shared<ResourceFactory<MaskResource>>("MaskResource", [] { return new MaskResource(); }));
    factory->registerSharedFactory("Pyro", std::make_shared<ResourceFactory<ParticleResource>>(
                                               "ParticleResource", [] { return new ParticleResource(); }));
    //   "DialogPainter", "DialogPainterEx",
    //   "Modifier", "ModifierGroup", "ModifierAlpha", "ModifierScale",
    //   "ModifierFraction", "ModifierFrame", "ModifierDelay",
    //   "ModifierObsolete", "ModifierNumberSpinner" (a ModifierFraction),
    //   "ModifierPositionLine".
    // Node factories:
    //   "Layer",
    factory->registerFactory("GameNode", std::make_shared<NodeFactory<GameNode>>([] { return new GameNode(); }));
    //   "SoundNode", "Sprite", "Button", "ButtonURL", "Label", "InputLabel",
    //   "LabelLetters",
    factory->registerFactory("ParticleEffect",
                             std::make_shared<NodeFactory<ParticleEffect>>([] { return new ParticleEffect(); }));
    //   "ScrollPanel", "Slider", "Switch", "TheoraVideo".
}

}  // namespace Kesh
