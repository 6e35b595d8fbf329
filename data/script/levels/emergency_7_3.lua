-- Episode 5's story day 7 played hard (run after its level script):
-- waiting patients lose their hearts half a second sooner, and a crash
-- comes in first.
levelDesc.values.heartDropTime = levelDesc.values.heartDropTime - 500
table.insert(levelDesc.triggers, 1, { trigger = "patient", delay = 500, kind = "crash" })
