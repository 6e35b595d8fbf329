-- Episode 6's story day played easy (run after its level script).
emergencyEasierMinigameDay()
