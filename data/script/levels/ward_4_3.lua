-- The ward's working day played hard (run after its level script).
wardHarderDay()
