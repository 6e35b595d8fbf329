-- Boot script of the engine: the class model, setup copying and the table
-- serializer. The engine runs it before it registers its native classes.

classes = classes or {}

-- The class model (native: Kesh.getClass and Kesh.setupMetatable). A class
-- is the table classes[name]; objects take it as their metatable.
--
-- getClass(name): the class table of that name, or nil.
--
-- setupMetatable(name, baseName): makes classes[name] a class inheriting
-- from the class baseName (a root class without it) and returns it. An
-- existing entry keeps its contents. Reading a field an object does not
-- hold finds the methods and fields of its class and base classes, then
-- the getter of that name ("__getters"), nearest class first; writing one
-- calls the setter of that name ("__setters") in its class or a base
-- class, else stores a field of its own. A derived class takes the
-- metamethods of its base that it has none of its own for ("__tostring",
-- "__eq", the arithmetic ones ...). Every object inherits copySetupTable
-- as a method from the root of its class chain ("LuaObject"), which is
-- only made there, so that it counts as missing until the engine
-- registers it.
getClass = Kesh.getClass
setupMetatable = Kesh.setupMetatable

-- Defines a class in Lua that derives from another (native or Lua) class.
-- Objects of it are created through the nearest native class of its chain.
function defineClass(name, baseName)
    local cls = setupMetatable(name, baseName)
    rawset(cls, "__scripted", true)
    return cls
end

-- The name of the nearest class up the chain of name that the engine
-- registered natively (not defined through defineClass).
function getTopMostCppClassName(name)
    local cls = getClass(name)
    local depth = 0
    while cls do
        if not rawget(cls, "__scripted") then
            return rawget(cls, "__name")
        end
        cls = rawget(cls, "__base")
        depth = depth + 1
        if depth == 256 then
            error("class chain deeper than 256 classes (a '__base' cycle?)", 2)
        end
    end
    return nil
end

-- Copies the fields of a setup table into an object, through its setters.
-- "class", "setup" and "init" are read by the engine itself.
local setupKeysKeptByEngine = { class = true, setup = true, init = true }

function copySetupTable(object, setup)
    if type(object) ~= "table" or type(setup) ~= "table" then
        return
    end
    for key, value in pairs(setup) do
        if not setupKeysKeptByEngine[key] then
            object[key] = value
        end
    end
end

-- Whether a value is a table used as an array: its keys are exactly 1..n.
function table.is_array(value)
    if type(value) ~= "table" then
        return false
    end
    local n = #value
    local count = 0
    for key in pairs(value) do
        if type(key) ~= "number" or key < 1 or key > n or key % 1 ~= 0 then
            return false
        end
        count = count + 1
    end
    return count == n
end

-- Copies the fields of source into target and returns target.
-- depth: -1 copies nested tables as new tables all the way down, 1 copies
-- the values as they are. overwrite: true replaces fields target already
-- has, false keeps them (nested tables present on both sides are merged).
local function copyInto(target, source, depth, overwrite, seen)
    for key, value in pairs(source) do
        local current = rawget(target, key)
        if type(value) == "table" and depth ~= 1 then
            if seen[value] then
                if current == nil or overwrite then
                    rawset(target, key, seen[value])
                end
            elseif type(current) == "table" and not overwrite then
                -- Merge into the table target has; it now stands for value.
                seen[value] = current
                copyInto(current, value, depth, overwrite, seen)
            elseif current == nil or overwrite then
                local copy = {}
                seen[value] = copy
                copyInto(copy, value, depth, true, seen)
                rawset(target, key, copy)
            end
        elseif current == nil or overwrite then
            rawset(target, key, value)
        end
    end
    return target
end

function table.copy_into(target, source, depth, overwrite, unused)
    if type(target) ~= "table" or type(source) ~= "table" then
        return target
    end
    return copyInto(target, source, depth or -1, overwrite ~= false, { [source] = target })
end

-- Writing tables as Lua text (Kesh.serializeText, native). Strings are
-- written with %q, so every quote, bracket, backslash and line break reads
-- back as the same text and never as code; numbers keep all their digits;
-- keys are sorted; functions and other values that cannot be written are
-- left out.
local serializeText = Kesh.serializeText

-- Writes value to the file at path as Lua text that, when run, stores an
-- equal table under name ("a.b" stores field b of the global table a).
-- Returns the text written and nil, or an error text and true; after a
-- write that had to leave tables out (nested too deeply to be read back),
-- a third result says what was left out.
function serializeTable(name, value, path, format)
    if type(name) ~= "string" or name == "" then
        return "serializeTable: no name", true
    end
    local out = {}
    local prefix = nil
    for part in string.gmatch(name, "[^%.]+") do
        if prefix then
            out[#out + 1] = prefix .. " = " .. prefix .. " or {}\n"
            prefix = prefix .. "[" .. string.format("%q", part) .. "]"
        else
            if not string.match(part, "^[%a_][%w_]*$") then
                return "serializeTable: bad name " .. name, true
            end
            prefix = part
        end
    end
    out[#out + 1] = prefix .. " = "
    local body, leftOut = serializeText(value)
    out[#out + 1] = body
    out[#out + 1] = "\n"
    local text = table.concat(out)
    local file, err = io.open(path, "wb")
    if not file then
        return "serializeTable: " .. tostring(err), true
    end
    -- A buffered write can fail only when the file is closed (a full disk):
    -- both results count.
    local ok, writeErr = file:write(text)
    local closed, closeErr = file:close()
    if not ok then
        return "serializeTable: " .. tostring(writeErr), true
    end
    if not closed then
        return "serializeTable: " .. tostring(closeErr), true
    end
    return text, nil, leftOut
end
