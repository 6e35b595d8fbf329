-- A label draws text in a bitmap font. "font" names a "Font" resource (a font
-- description with its images beside it), "textScale" is the height of the
-- text in units (the font's own "size" draws it at its natural size), and
-- "anchor" says which point of the label stands at x, y.
gameTree:addChild({ class = "Label", name = "title", font = "pixel:ui", text = "WIDGETS", textScale = 28,
                    x = 320, y = 8, anchor = "top" })
