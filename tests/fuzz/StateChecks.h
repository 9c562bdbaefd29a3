#pragma once

#include "engine/MordaxAudioProcessor.h"

#include <string>

// What must hold after any bytes at all were offered to setStateInformation:
// every parameter is finite and within its range, and the state the
// processor now saves comes back byte for byte when restored. Returns an
// empty string when all holds, otherwise what did not.
std::string checkStateAfterRestoring (MordaxAudioProcessor& processor, const void* data, int size);
