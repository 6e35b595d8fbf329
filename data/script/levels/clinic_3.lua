-- The clinic's third story day (day 4 of episode 1): a visit to the ward,
-- played in the ward's room (script/map.lua names it), whose visitors and
-- patients its own script brings; nothing for sale on a visit.
levelDesc.noShop = true
