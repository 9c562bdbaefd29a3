#pragma once

class MordaxAudioProcessor;

// Sets a parameter in its own units (2.0 for "drive", -6 for "out-level"),
// as a host or the editor would.
void setParameter (MordaxAudioProcessor& processor, const char* id, float value);

// A parameter's current value in its own units.
float valueOf (MordaxAudioProcessor& processor, const char* id);
