-- The clinic's first shift (run after the room's script): five patients,
-- one of each kind and then a cold and a sprain, a few seconds apart; the
-- shift closes twenty seconds after the last one came in.
shift {
    patients = {
        { 1000, "cold" }, { 3000, "sprain" }, { 5000, "fall" }, { 7000, "cold" }, { 8000, "sprain" },
    },
}

-- The player's tutorial: the arrows below guide the player, not the
-- game's automatic hints.
levelDesc.tutorialActive = true

-- A new player is shown where to begin. As the first patient comes in, an
-- arrow points at her; once she is clicked, it points at the couch, where
-- her cold is seen to, and stays there while she walks over and waits, until
-- the heroine is called to the couch (a click on it with a patient there or
-- on her way, or the heroine's work there begun). Each is then learned, so
-- that a player who plays the day again is pointed there only after a long
-- wait. (The room names its patients "patient" and their number.)
local FIRST_PATIENT_ARROW, COUCH_ARROW = "CLINIC_FIRST_PATIENT_ARROW", "CLINIC_COUCH_ARROW"
local arrowPlaced, couchPointedAt, couchDone = false, false, false

local function done(arrow)
    hints:removeArrow(arrow)
    hints:successfulSequence(arrow)
end

local function heroineCalledToTheCouch()
    if couchDone then return end
    couchDone = true
    done(COUCH_ARROW)
end

addHook("fireTrigger", function(self, name, entry)
    if name == "patient" and not arrowPlaced then
        arrowPlaced = true
        hints:placeArrow({ arrowId = FIRST_PATIENT_ARROW, sprite = "patient1", importance = 5, waitDuration = 0 })
    end
end)

addHook("onClick", function(self, object)
    local name = object and object.name
    if name == "patient1" and not couchPointedAt then
        couchPointedAt = true
        done(FIRST_PATIENT_ARROW)
        if not couchDone then
            -- From its right, pointing left: over it, the balloon of the
            -- patient lying there would hide it.
            hints:placeArrow({ arrowId = COUCH_ARROW, sprite = "couch", importance = 7, waitDuration = 0, type = 1 })
        end
    elseif name == "couch" and object.totalOccupants > 0 then
        -- Somebody lies there or is on her way: the click calls the heroine.
        heroineCalledToTheCouch()
    end
    return false
end)

-- The heroine's work at the couch begun (called by a click on the patient
-- there, too).
addHook("onWorkStart", function(self, task)
    local object, actor = task.workObject, task.actor
    if object and object.name == "couch" and actor and actor.name == "hero" then heroineCalledToTheCouch() end
end)
