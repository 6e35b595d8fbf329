-- The department's busier story day played hard (run after its level script).
physioHarderDay()
