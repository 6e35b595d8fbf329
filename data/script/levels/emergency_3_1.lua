-- Episode 5's story day played easy (run after its level script).
easierDay()
