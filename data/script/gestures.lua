-- The gesture dialog ("Gestures", game/minigames/gestures.*) of the
-- treatment steps that the player acts out: the texts on its dot and its
-- counter, the dot's label, and its size over the station: the dialog
-- stands at the station's gesturePos, its arrows 330 units long and its
-- circle 157 units round in the window's 1024 x 768.

texts.GESTURE_DRAG = "DRAG"
texts.GESTURE_RUB = "RUB"
texts.GESTURE_TAP = "TAP"
texts.GESTURE_HOLD = "HOLD"
texts.ACTION_COUNT_FMT = "%s"
texts.QUICK_GESTURE_BONUS = "QUICK: ONE MORE HEART!"

setups.gesture_outline = { font = "pixel:ui", textScale = 24, align = "center" }

classes.Gestures.gestureScale = 0.3
