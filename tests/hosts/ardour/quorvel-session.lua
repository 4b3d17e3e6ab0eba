-- Drives Ardour headless through luasession, in two runs as a user would:
--   create <folder> <name>: a new session with one stereo track, Quorvel inserted, a program
--                           chosen and parameters set, the transport rolled at 300 BPM with
--                           "Auto Ramp" on, the session saved;
--   reopen <folder> <name>: the saved session loaded in a fresh process, Quorvel's values checked
--                           and the transport rolled again.
-- The track's input is silence, so all it outputs is the noise layer of "Uplifter 138", which
-- starts once the ramp passes a tenth of the way: the output stays silent when the ramp ignores
-- the host's position and comes up only as Ardour's transport moves on. Every wait is bounded.

local phase, folder, name = arg[1], arg[2], arg[3]

local tempo = 300            -- BPM: the 8-bar ramp takes 6.4 s instead of 16 s
local presetIndex = 16       -- "Uplifter 138"
local presetCount = 26
local noiseFloorDb = -60     -- the noise layer sits well above this within three seconds

local function log (...)
    local parts = {}
    for _, v in ipairs ({ ... }) do parts[#parts + 1] = tostring (v) end
    io.stderr:write (table.concat (parts, " ") .. "\n")
end

local function fail (message)
    error ("FAIL: " .. message, 0)
end

local function check (condition, message)
    if not condition then fail (message) end
end

local function waitUntil (what, seconds, predicate)
    for _ = 1, math.floor (seconds * 100) do
        if predicate () then return end
        ARDOUR.LuaAPI.usleep (10000)
    end
    fail ("timed out after " .. seconds .. " s waiting for " .. what)
end

local function startEngine ()
    check (AudioEngine:set_backend ("None (Dummy)", "", "") ~= nil, "no dummy audio backend")
    check (AudioEngine:start (false) == 0, "the audio engine did not start")
    waitUntil ("the audio engine", 5, function () return AudioEngine:running () end)
end

local function findQuorvel (route)
    for i = 0, 15 do
        local processor = route:nth_plugin (i)
        if processor:isnil () then break end
        if processor:name () == "Quorvel" then return processor end
    end
    fail ("no Quorvel on track " .. route:name ())
end

-- The control index of each parameter Ardour offers, by name.
local function controlsOf (processor)
    local plugin = processor:to_insert ():plugin (0)
    local controls, names = {}, {}
    for i = 0, plugin:parameter_count () - 1 do
        if plugin:parameter_is_input (i) and plugin:parameter_is_control (i) then
            local _, descriptor = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
            controls[descriptor[2].label] = i
            names[#names + 1] = descriptor[2].label
        end
    end
    return controls, table.concat (names, ", ")
end

local function value (processor, controls, label)
    return ARDOUR.LuaAPI.get_processor_param (processor, controls[label], true)
end

-- Rolls from the session start for `seconds` and returns the loudest output (dBFS) seen in the
-- first `early` seconds and over the whole run.
local function rollAndMeasure (session, track, seconds, early)
    session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
    waitUntil ("the locate to the start", 5, function () return session:transport_sample () == 0 end)
    session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    waitUntil ("the transport to roll", 5, function () return session:transport_rolling () end)

    local meter = track:peak_meter ()
    local earlyPeak, peak = -math.huge, -math.huge
    local earlySamples = early * session:nominal_sample_rate ()
    local endSample = seconds * session:nominal_sample_rate ()
    local polls = 0

    while session:transport_sample () < endSample do
        -- A loaded machine may run the dummy backend slower than real time: allow four times over.
        check (polls < seconds * 400, "the transport stopped moving at sample " .. session:transport_sample ())
        polls = polls + 1
        ARDOUR.LuaAPI.usleep (10000)
        local level = math.max (meter:meter_level (0, ARDOUR.MeterType.MeterPeak),
                                meter:meter_level (1, ARDOUR.MeterType.MeterPeak))
        peak = math.max (peak, level)
        if session:transport_sample () < earlySamples then earlyPeak = math.max (earlyPeak, level) end
    end

    session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    waitUntil ("the transport to stop", 5, function () return not session:transport_rolling () end)
    return earlyPeak, peak
end

local function checkRampFollowsTransport (session, track, when)
    local earlyPeak, peak = rollAndMeasure (session, track, 3.0, 0.25)
    log (when .. ": output peak " .. earlyPeak .. " dBFS in the first 0.25 s, " .. peak .. " dBFS over 3 s")
    check (earlyPeak < noiseFloorDb, when .. ": the ramp should start from silence, peak was " .. earlyPeak .. " dBFS")
    check (peak > noiseFloorDb, when .. ": the auto ramp did not follow the playing transport (peak " .. peak .. " dBFS)")
end

local expected = {
    { "Intensity", 0.42 },
    { "Preset", presetIndex / (presetCount - 1) },
    { "Let Tails Ring", 1 },
    { "Auto Ramp", 1 },
}

if phase == "create" then
    startEngine ()
    local session = create_session (folder, name, 48000)
    check (session ~= nil, "could not create the session in " .. folder)

    local map = Temporal.TempoMap.fetch_writable ()
    map:set_tempo (Temporal.Tempo (tempo, tempo, 4), Temporal.timepos_t (0))
    Temporal.TempoMap.update (map)

    local tracks = session:new_audio_track (2, 2, nil, 1, "Riser", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    check (tracks:size () == 1, "could not add the track")
    local track = tracks:front ()

    local info
    for candidate in ARDOUR.LuaAPI.list_plugins ():iter () do
        if candidate.type == ARDOUR.PluginType.VST3 and candidate.name == "Quorvel" then info = candidate end
    end
    check (info ~= nil, "Ardour does not list the scanned Quorvel VST3")
    check (info.creator == "Dravok", "Quorvel's vendor reads " .. tostring (info.creator))

    local processor = ARDOUR.LuaAPI.new_plugin (session, info.unique_id, ARDOUR.PluginType.VST3, "")
    check (not processor:isnil (), "Ardour could not instantiate Quorvel")
    check (track:add_processor_by_index (processor, 0, nil, true) == 0, "Quorvel could not be inserted on the track")

    -- Ardour offers only the automatable parameters, plus the bypass switch it always needs.
    local controls, names = controlsOf (processor)
    log ("Ardour's controls: " .. names)
    check (names == "Intensity, Preset, Let Tails Ring, Auto Ramp, Bypass", "unexpected controls: " .. names)

    -- Ardour offers the plug-in's programs as its factory presets: choose the sound through one.
    local plugin = processor:to_insert ():plugin (0)
    local program = plugin:preset_by_label ("Uplifter 138")
    check (program ~= nil and program.valid, "Ardour does not offer the program \"Uplifter 138\"")
    check (plugin:load_preset (program), "Ardour could not load the program \"Uplifter 138\"")
    waitUntil ("the program change to move \"Preset\"", 5, function ()
        return math.abs (value (processor, controls, "Preset") - presetIndex / (presetCount - 1)) < 1.0e-4
    end)

    for _, e in ipairs (expected) do
        if e[1] ~= "Preset" then
            ARDOUR.LuaAPI.set_processor_param (processor, controls[e[1]], e[2])
        end
    end

    checkRampFollowsTransport (session, track, "new session")

    check (session:save_state ("", false, false, false, false, false) == 0, "saving the session failed")
    close_session ()
    log ("created and saved " .. folder)
elseif phase == "reopen" then
    startEngine ()
    local session = load_session (folder, name)
    check (session ~= nil, "could not reopen the session in " .. folder)

    local track = session:route_by_name ("Riser")
    check (not track:isnil (), "the track did not come back")
    local processor = findQuorvel (track)
    local controls = controlsOf (processor)

    for _, e in ipairs (expected) do
        local v = value (processor, controls, e[1])
        log ("restored " .. e[1] .. " = " .. tostring (v))
        check (v ~= nil and math.abs (v - e[2]) < 1.0e-4, e[1] .. " came back as " .. tostring (v) .. ", expected " .. e[2])
    end

    checkRampFollowsTransport (session, track:to_track (), "reopened session")
    close_session ()
else
    fail ("usage: quorvel-session.lua create|reopen <folder> <name>")
end

log ("PASS " .. phase)
