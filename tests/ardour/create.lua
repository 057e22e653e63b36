-- Headless Ardour, first session: records two seconds of the dummy backend's noise onto a
-- stereo track, inserts Vellox, loads factory presets through Ardour's own preset call, sets a
-- few parameters and saves. Prints what Ardour's controls show, one "label<TAB>value" line per
-- parameter (the normalised value) after "values <name>", for the test driver to compare.
-- Arguments: session folder.
local folder = arg[1]
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend:set_device_name("Uniform White Noise") == 0, "no noise device")
assert(create_session(folder, "vellox", 48000), "cannot create the session")

local track = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(2000000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(300000)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
assert(track:playlist():region_list():size() == 1, "nothing recorded")
-- The take starts a second into the session: Ardour fades its output in when the transport
-- starts (after Vellox), so the exports begin with silence that the fade cannot change.
local take
for r in track:playlist():region_list():iter() do take = r end
take:set_position(Temporal.timepos_t(48000))
local range = Session:locations():session_range_location()
range:set_end(Temporal.timepos_t(48000 + take:length():samples()), false)
range:set_start(Temporal.timepos_t(0), false)
-- From now on the track plays only what it recorded, and silence when stopped.
track:input():disconnect_all(nil)
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorDisk, PBD.GroupControlDisposition.NoGroup)

local proc = ARDOUR.LuaAPI.new_plugin(Session, "0B20BA920CE0B1456E656C5044584C56", ARDOUR.PluginType.VST3, "")
assert(not proc:isnil(), "Vellox not found by Ardour")
track:add_processor_by_index(proc, 0, nil, true)
local insert = proc:to_insert()
local plugin = insert:plugin(0)

local function control(pid)
  return insert:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, pid), false)
end

local function printValues(name)
  print("values " .. name)
  for i = 0, plugin:parameter_count() - 1 do
    local pid = plugin:nth_parameter(i, true)
    print(plugin:parameter_label(pid) .. "\t" .. string.format("%.9g", control(pid):get_value()))
  end
  io.stdout:flush()
end

local function index(label)
  for i = 0, plugin:parameter_count() - 1 do
    local pid = plugin:nth_parameter(i, true)
    if plugin:parameter_label(pid) == label then return pid end
  end
  error("no parameter " .. label)
end

for _, name in ipairs({ "GUITAR", "KICK", "LOFIVOICE", "KICK" }) do
  local preset = plugin:preset_by_label(name)
  assert(preset and preset.valid, "no preset " .. name)
  print("loading " .. name) io.stdout:flush()
  assert(plugin:load_preset(preset), "load_preset refused " .. name)
  print("returned " .. name) io.stdout:flush()
  -- Ardour learns the values with the next processed cycles.
  ARDOUR.LuaAPI.usleep(200000)
  printValues(name)
  -- Ardour hands values it learnt back to the plug-in with its next cycle; a program change
  -- in that same cycle would go first and have them applied on top.
  ARDOUR.LuaAPI.usleep(100000)
end

-- A few parameters set as a musician would, through Ardour's controls.
control(index("Mix")):set_value(0.5, PBD.GroupControlDisposition.NoGroup)
control(index("Filter on/off")):set_value(1, PBD.GroupControlDisposition.NoGroup)
ARDOUR.LuaAPI.usleep(200000)
printValues("saved")
assert(Session:save_state("", false, false, false, false, false) == 0, "cannot save")
close_session()
