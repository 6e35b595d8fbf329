-- Episode 6's story day played hard (run after its level script).
emergencyHarderMinigameDay()
