-- Episode 5's story day 9 played easy (run after its level script):
-- waiting patients lose their hearts a second more slowly.
levelDesc.values.heartDropTime = levelDesc.values.heartDropTime + 1000
