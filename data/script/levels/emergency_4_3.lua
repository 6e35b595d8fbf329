-- Episode 5's story day played hard (run after its level script).
harderDay()
