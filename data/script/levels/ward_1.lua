-- The ward's first shift (run after the room's script). A chart by the
-- door shows the morning's rounds: as the shift begins, three rounds of
-- half a second each are queued for it, and each colours its window while
-- it runs; then the team's round, a task group in an animation, gives the
-- window the team's colour, which it keeps. A click on the chart puts a check of its
-- own in front of the rounds that still wait.

-- The ward's first shift has no shop, in whichever episode it is played.
levelDesc.noShop = true

local idle = { r = 0.6, g = 0.6, b = 0.6 }
local rounds = {
    { r = 0.9, g = 0.15, b = 0.15 },
    { r = 0.15, g = 0.45, b = 0.9 },
    { r = 0.95, g = 0.55, b = 0.8 },
}
local team = { r = 0.55, g = 0.2, b = 0.75 }
local check = { r = 0.1, g = 0.85, b = 0.85 }

-- The chart's window (over its picture's, in the chart's units) shows the
-- colour of the round under way; the chart's name is written under it.
texts.WARD_CHART = "CHART"
local function showRound(chart, look)
    chart:getChild("round").color = look
end

table.insert(levelDesc.objects, {
    name = "chart", class = "Object", x = 1760, y = 1090, section = "ward", base = "chart", clickable = true,
    children = {
        { class = "Sprite", name = "round", x = 32, y = 30, draw = "color", size = { 96, 50 }, color = idle },
        roomWriting("WARD_CHART", 80, 204, wardInk),
    },
    -- The team's round runs while the chart is on duty.
    onDuty = true,
    onTaskStart = function(self, task)
        showRound(self, task.look)
    end,
    onTaskFinished = function(self, task)
        if task.round == #rounds then
            local group = Kesh.anim.animation("team round"):add({ class = "TaskGroup", condition = "onDuty",
                                                                  actor = self })
            group:add({ class = "Task", actor = self, duration = 500, look = team, isScripted = true })
        end
    end,
    onClick = function(self)
        taskSystem:addTaskAtFront({ class = "Task", actor = self, duration = 500, look = check })
        return true
    end,
})

-- Queues the rounds at the level's first frame.
table.insert(levelDesc.children, {
    class = "Sprite", name = "rounds",
    onTick = function(self)
        if self.queued then
            return
        end
        self.queued = true
        for i, look in ipairs(rounds) do
            taskSystem:addTask({ class = "Task", actor = "chart", duration = 500, look = look, round = i })
        end
    end,
})

-- The day's patients, the ward's first: once the visitors have been, four
-- come in at the door a few seconds apart, three for the examination table
-- and the third for her knee's reflexes (the reflex stool: tap the dot three
-- times); each takes a place on the bench, is sent to her station and
-- treated there, and walks to the checkout desk, whose click checks her out.
-- They are patient: each loses a heart only every ten seconds while she
-- waits. The lamp's points still earn the first star; the patients the
-- others. Twelve seconds after the last of them the day is over (the
-- second visitor's trigger once more, her look in a place of her own, by
-- the checkout desk): whoever still waits to be called in then walks out.
-- Played easy, each takes twelve seconds to lose a heart; played hard,
-- eight, and one more comes first, for the examination table.
local function firstDay(heartDropTime, oneMore)
    local patients = { { 3000, "checkup" }, { 4000, "checkup" }, { 4000, "reflex" }, { 4000, "checkup" } }
    if oneMore then table.insert(patients, 1, { 2000, "checkup" }) end
    local day = { { 2000, "visitor" }, { 2000, "closing" } }
    for _, patient in ipairs(patients) do
        patient.healthDropTime = heartDropTime
        day[#day + 1] = patient
    end
    day[#day + 1] = { 12000, "closing", x = 1260, y = 660 }
    return day
end
shift {
    patients = firstDay(10000),
    easier = { patients = firstDay(12000) },
    harder = { patients = firstDay(8000, true) },
}

-- The lamp's 100 points earn the day's first star, which its goal asks
-- for: an arrow points at the lamp once the shift has run a while
-- (5000 ms of the arrows' count, some ten seconds), until it is switched
-- on.
local LAMP_ARROW = "WARD_LAMP_ARROW"
addHook("onShiftStarted", function(self)
    if not self.lampOn then
        hints:placeArrow({ arrowId = LAMP_ARROW, sprite = "lamp", importance = 5, waitDuration = 5000 })
    end
end)
addHook("onClick", function(self, object)
    if object and object.name == "lamp" then
        hints:removeArrow(LAMP_ARROW)
        hints:successfulSequence(LAMP_ARROW)
    end
end)
