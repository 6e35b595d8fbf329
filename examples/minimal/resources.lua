-- The game's resources. The key is the file; a script names the resource
-- "id:section" ("ball:game"), or by its id alone, searched in every section.
resourceList = {
    ["images/ball.png"] = { class = "Image", id = "ball", sections = "game" },
    ["sounds/click.wav"] = { class = "Sound", id = "click", sections = "game" },
}
