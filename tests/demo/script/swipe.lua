-- A swipe carousel of three cards: drag the row, flick it, or click the
-- arrows (the Left and Right keys do too); it eases onto the nearest card.
-- The cards stand edge to edge with a divider between neighbours; the
-- active one is centred in the 1024 units of the screen.
gameTree:addChild({ class = "Sprite", name = "background", draw = "color", size = { 1024, 768 },
                    color = { r = 0.1, g = 0.12, b = 0.18 } })
scroll = gameTree:addChild({ class = "SwipeSprite", name = "scroll", sceneWidth = 1024, contentY = 284,
                             leftImage = "arrow_left:swipe", rightImage = "arrow_right:swipe",
                             buttonsX = 40, buttonsY = 360, divider = "divider:swipe" })
-- The row lives beside the carousel, drawn behind it.
scroll.itemParent:moveBehind(scroll)
for i = 1, 3 do
    local card = gameTree:addChild({ class = "Sprite", name = "card" .. i, image = "cards:swipe" })
    card.frame = i - 1
    scroll:addItem(card)
end
-- Start on the first card instead of easing there.
scroll.activeItem = 0

-- Says which card is active whenever that changes.
local shown = scroll.activeItem
gameTree:addChild({ class = "GameNode", name = "watcher" }).onTick = function()
    if scroll.activeItem ~= shown then
        shown = scroll.activeItem
        print("active " .. shown)
    end
end
