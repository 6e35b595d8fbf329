-- What the map's and the profiles' panels share: their ink and paper, and
-- buttons that are their label.
uiStyle = {
    ink = { r = 0.1, g = 0.12, b = 0.18 },
    paper = { r = 0.95, g = 0.92, b = 0.8 },
}

-- A maker of buttons that are their label (of the given size), anchored at
-- their top centre: textButton(name, x, y, textId).
function uiStyle.textButtons(size)
    return function(name, x, y, textId)
        return { class = "Button", name = name, x = x, y = y, anchor = "top", downScale = 0.9,
                 label = { font = "pixel:ui", textId = textId, textScale = size,
                           color0 = { r = 0.75, g = 0.2, b = 0.2 } } }
    end
end
