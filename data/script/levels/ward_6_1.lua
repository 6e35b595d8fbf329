-- The ward's working day played easy (run after its level script).
wardEasierDay()
