// The track files of mordyx-lv2-render: the recording read in, and the
// result, written under a temporary name beside the output that only takes
// the output's name once complete.

#pragma once

#include <sndfile.h>

#include <stdbool.h>

typedef struct
{
    SNDFILE* in;
    SF_INFO inInfo;
    SNDFILE* out;
    char* temporaryPath;
} TrackFiles;

// Refuses (with the reason printed) an input that cannot be read, is the
// output itself or does not fit the plug-in's audio inputs (a mono file
// fits any), and an output that cannot be written.
bool openTrackFiles (TrackFiles* files, const char* input, const char* output, int numAudioInputs, int numAudioOutputs);

// Completes the output and gives it its name.
bool commitTrackOutput (TrackFiles* files, const char* output);

// Closes whatever is open; an output not committed is removed.
void closeTrackFiles (TrackFiles* files);
