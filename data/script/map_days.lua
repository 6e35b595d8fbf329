-- The setup of the map's day and story buttons (game/app/episode_sprite.*),
-- run by the application script. The days form one radio group, so that one
-- day is checked at a time; their images have two frames, normal and
-- checked.
setups.day_button = { group = 1, hasHighlightFrame = false, hasPressedDownFrame = false, hasDisabledFrame = false,
                      highlightAlpha = 0.25, downScale = 0.92 }
