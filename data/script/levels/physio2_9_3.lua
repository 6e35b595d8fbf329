-- Episode 4's story day played hard (run after its level script).
physio2HarderDay()
