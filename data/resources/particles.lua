-- The particle libraries of the project data (particles/effects.pyro is
-- written by tools/pyro's pyro-make).
resourceList = {
    ["particles/effects.pyro"] = { class = "Pyro", id = "effects", sections = "demo" },
}
