#pragma once
// iShiftScene: what the game's dialogs ask of the scene in which a shift is
// played (the game's application library builds it): leaving the shift for
// the episode map, and playing it again. The menu finds it by casting the
// current scene.

class iShiftScene {
public:
    virtual ~iShiftScene() = default;
    // Leaves for the episode map, through "toMapTransition" when asked,
    // else "defaultTransition".
    virtual void goToMap(bool useMapTransition) = 0;
    // Starts the profile's current episode and shift again.
    virtual void restartShift() = 0;
};
