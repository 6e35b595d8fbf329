-- Episode 4's last challenge day in the physiotherapy department (day 14,
-- run after the room's script): the heroine is never to stand still so
-- long; the bar counts the seconds down, and walking fills it again (a
-- click on a free station sends her there). Twelve patients in four groups
-- of a bad back, a knee and a shoulder. The shift closes a second after the
-- last of them comes in, so that it is over once she has paid: the bar
-- judges no empty room, and a player who has seen to everyone need not pace
-- it until the clock runs out.
local patients = {}
for group = 1, 4 do
    for n, kind in ipairs({ "back", "knee", "shoulder" }) do
        patients[#patients + 1] = { n > 1 and 3000 or group == 1 and 1000 or 9000, kind }
    end
end
shift { patients = patients, closeDelay = 1000 }
