-- Particle effects of the project data: golden sparks over the middle of
-- the screen, again and again, and a puff of smoke that plays once and
-- removes itself when it has died away. particleEffects keeps both for
-- other scripts to look at.

particleEffects = {}

particleEffects.sparks = gameTree:addChild({ class = "ParticleEffect", name = "sparks", x = 512, y = 300,
    library = "effects", section = "particles", emitter = "sparkle", loop = true })

particleEffects.smoke = gameTree:addChild({ class = "ParticleEffect", name = "smoke", x = 512, y = 600,
    library = "effects", section = "particles", emitter = "smoke", play = true })
particleEffects.smoke.onFinished = function(self)
    particleEffects.smokeFinished = true
end
