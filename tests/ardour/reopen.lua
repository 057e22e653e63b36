-- Headless Ardour, second session: reopens the saved session, prints what Ardour's controls
-- show (as create.lua does) and saves a snapshot "dry" with Vellox deactivated, whose export
-- is the signal Vellox received.
-- Arguments: session folder.
local folder = arg[1]
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session(folder, "vellox"), "cannot reopen the session")
local track = Session:route_by_name("T")
local proc = track:nth_plugin(0)
assert(not proc:isnil(), "Vellox is gone from the reopened session")
local insert = proc:to_insert()
local plugin = insert:plugin(0)
ARDOUR.LuaAPI.usleep(200000)
print("values reopened")
for i = 0, plugin:parameter_count() - 1 do
  local pid = plugin:nth_parameter(i, true)
  local ac = insert:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, pid), false)
  print(plugin:parameter_label(pid) .. "\t" .. string.format("%.9g", ac:get_value()))
end
io.stdout:flush()
insert:deactivate()
assert(Session:save_state("dry", false, false, false, false, false) == 0, "cannot save the snapshot")
close_session()
