-- Drives Ardour's headless Lua session tool (ardour7-lua) for the Ardour
-- test, as a user would work in the mixer: one stage per run, each printing
-- what it found on lines of its own for the test to read.
--
--   create DIR NAME PLUGIN TYPE NAME=VALUE...  (PLUGIN by name, TYPE "LV2" or "VST3")
--     a new session with a stereo track, the plug-in inserted on it, every
--     knob set through Ardour's controls, a dry take recorded from the
--     engine's test signal, saved
--   reopen DIR NAME [NAME=VALUE...]
--     the saved session opened again, the given knobs changed, saved
--
-- Lines: "found CATEGORY", "control WHEN NAME VALUE" for each of the
-- plug-in's controls, "take PATH" for each recorded channel, "lead-in
-- SAMPLES" for where the take starts in the session, "done".

local stage, dir, name = arg[1], arg[2], arg[3]

local function plugin_insert ()
	local track = Session:route_by_name ("Guitar")
	assert (not track:isnil (), "no track")
	local proc = track:nth_plugin (0)
	assert (not proc:isnil (), "no plug-in on the track")
	return proc:to_insert ()
end

-- Ardour's controls for the plug-in's input parameters, by name, spaces
-- written as underscores.
local function controls (insert)
	local plugin = insert:plugin (0)
	local found = {}
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (i) and plugin:parameter_is_input (i) then
			local parameter = Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i)
			found[(plugin:parameter_label (i):gsub (" ", "_"))] = insert:to_automatable ():automation_control (parameter, false)
		end
	end
	return found
end

local function report (insert, when)
	for label, control in pairs (controls (insert)) do
		print (string.format ("control %s %s %.6f", when, label, control:get_value ()))
	end
end

-- NAME=VALUE arguments from index first on, set through Ardour's controls.
local function set_knobs (insert, first)
	local all = controls (insert)
	for i = first, #arg do
		local label, value = arg[i]:match ("^(.-)=(.*)$")
		local control = all[label]
		assert (control, "no control " .. label)
		control:set_value (tonumber (value), PBD.GroupControlDisposition.NoGroup)
	end
end

local function save_and_close ()
	Session:save_state ("", false, false, false, false, false)
	close_session ()
	print ("done")
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Sine Sweep Swell")

if stage == "create" then
	local plugin_name, type_name = arg[4], arg[5]
	assert (create_session (dir, name, 48000), "no session")

	local track = Session:new_audio_track (2, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	local proc = ARDOUR.LuaAPI.new_plugin (Session, plugin_name, ARDOUR.PluginType[type_name], "")
	assert (not proc:isnil (), "plug-in not found")

	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.name == plugin_name and info.type == ARDOUR.PluginType[type_name] then
			print ("found " .. info.category)
		end
	end

	track:add_processor_by_index (proc, 0, nil, true)
	local insert = proc:to_insert ()
	report (insert, "inserted")
	set_knobs (insert, 6)

	-- The take: two seconds of the engine's test signal on the track's inputs.
	track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	Session:maybe_enable_record (false)
	ARDOUR.LuaAPI.usleep (200000)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (2000000)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	for _ = 1, 100 do
		if not Session:transport_rolling () then break end
		ARDOUR.LuaAPI.usleep (50000)
	end
	ARDOUR.LuaAPI.usleep (500000)
	track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)

	-- The take is moved half a second into the session, as a take that
	-- starts after a moment's silence, and plays as recorded: a region
	-- fades in and out over its first and last samples unless told not to.
	local lead_in = 24000
	for region in track:playlist ():region_list ():iter () do
		local audio = region:to_audioregion ()
		audio:set_fade_in_active (false)
		audio:set_fade_out_active (false)
		region:set_position (Temporal.timepos_t (lead_in))
		Session:locations ():session_range_location ():set_end (Temporal.timepos_t (lead_in + region:length ():samples ()), false)
		print ("lead-in " .. lead_in)
		for channel = 0, audio:n_channels () - 1 do
			print ("take " .. region:source (channel):to_filesource ():path ())
		end
	end

	save_and_close ()
elseif stage == "reopen" then
	assert (load_session (dir, name), "session did not open")
	local insert = plugin_insert ()
	report (insert, "reopened")
	set_knobs (insert, 4)
	save_and_close ()
end
