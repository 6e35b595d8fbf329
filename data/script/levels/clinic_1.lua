-- The clinic's first shift (run after the room's script): five patients,
-- one of each kind and then a cold and a sprain, a few seconds apart; the
-- shift closes twenty seconds after the last one came in.
levelDesc.triggers = {
    { trigger = "patient", delay = 1000, kind = "cold" },
    { trigger = "patient", delay = 3000, kind = "sprain" },
    { trigger = "patient", delay = 5000, kind = "fall" },
    { trigger = "patient", delay = 7000, kind = "cold" },
    { trigger = "patient", delay = 8000, kind = "sprain" },
}

-- A new player is shown where to begin. As the first patient comes in, an
-- arrow points at her at once; a second later (two seconds of play, since
-- the hints count every second frame) a more important one at the couch,
-- where her cold is seen to, takes its place. A click on the couch takes
-- the couch's arrow away (the patient's shows again while she is there), a
-- click on the first patient hers; each is then learned, so that a player
-- who plays the day again is pointed there only after a long wait. (The
-- room names its patients "patient" and their number.)
local FIRST_PATIENT_ARROW, COUCH_ARROW = "CLINIC_FIRST_PATIENT_ARROW", "CLINIC_COUCH_ARROW"
local arrowsPlaced = false

local roomFireTrigger = levelDesc.fireTrigger
levelDesc.fireTrigger = function(self, name, entry)
    local handled = roomFireTrigger(self, name, entry)
    if name == "patient" and not arrowsPlaced then
        arrowsPlaced = true
        hints:placeArrow({ arrowId = FIRST_PATIENT_ARROW, sprite = "patient1", importance = 5, waitDuration = 0 })
        hints:placeArrow({ arrowId = COUCH_ARROW, sprite = "couch", importance = 7, waitDuration = 1000 })
    end
    return handled
end

local roomClick = levelDesc.onClick
levelDesc.onClick = function(self, object)
    local arrow = object and ({ patient1 = FIRST_PATIENT_ARROW, couch = COUCH_ARROW })[object.name]
    if arrow then
        hints:removeArrow(arrow)
        hints:successfulSequence(arrow)
    end
    if roomClick then return roomClick(self, object) end
    return false
end
