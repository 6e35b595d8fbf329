-- A carousel of three cards, the active one centred in the 640 units of the
-- screen: drag the row, flick it, or click the arrows (or press Left and
-- Right).
local cards = gameTree:addChild({ class = "SwipeSprite", name = "cards", sceneWidth = 640, contentY = 220,
    leftImage = "arrow_left:swipe", rightImage = "arrow_right:swipe", buttonsX = 20, buttonsY = 252,
    divider = "divider:swipe" })
-- The row lives beside the carousel, drawn behind it.
cards.itemParent:moveBehind(cards)
for i = 1, 3 do
    local card = gameTree:addChild({ class = "Sprite", name = "card" .. i, image = "cards:swipe" })
    card.frame = i - 1
    cards:addItem(card)
end
cards.activeItem = 0
