-- Episode 4's story day played easy (run after its level script).
physio2EasierDay()
