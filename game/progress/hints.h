#pragma once
// Hints: Lua class "Hints" on "GameNode",
// created by that name through the game's class registry.
//
// showHintDialog opens a hint dialog from its description.

#include <memory>

#include "game/progress/hint_dialog_description.h"
#include "nodes/game_node.h"
#include "script/object_factory.h"

namespace Kesh {
class Dialog;
}

class Hints : public Kesh::GameNode {
public:
    Hints();

    // Opens the dialog of the blueprint `dialogName` in the current scene
    // (a running transition's target) for the description: the dialog
    // takes the description, is shown, moves under the description's
    // parent when that lives, the scene hears the hint's id as a command
    // (the dialog as sender), and "hint_open:sound" plays. The dialog runs
    // the description's onClose when the hint ends. Null, with a line on
    // the debug output, without a description, a scene, or a blueprint
    // that makes a hint dialog.
    static Kesh::Dialog* showHintDialog(const std::shared_ptr<HintDialogDescription>& description,
                                        const Kesh::utf8string& dialogName);

    static void registerLuaClass(Kesh::LuaState* state);
};
