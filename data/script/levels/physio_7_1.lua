-- The department's busier story day played easy (run after its level script).
physioEasierDay()
