// The plug-in side of mordyx-lv2-render: finding the plug-in, its ports,
// and instantiating and running it with the host's features.

#pragma once

#include "BlockTiming.h"
#include "Lv2CommandLine.h"
#include "Lv2Features.h"
#include "Lv2TrackFiles.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <stdbool.h>
#include <stdint.h>

enum
{
    atomBufferSize = 32768
};

typedef enum
{
    audioInput,
    audioOutput,
    controlInput,
    controlOutput,
    atomInput,
    atomOutput,
    otherPort
} PortKind;

typedef struct
{
    PortKind kind;
    const char* symbol;
    float minimum;
    float maximum;
    float value;
    float* samples;
    LV2_Atom_Sequence* sequence;
} Port;

typedef struct
{
    LilvWorld* world;
    const LilvPlugin* plugin;
    LilvInstance* instance;
    UridTable urids;
    Worker worker;
    bool activated;

    // What the plug-in may keep pointers to for as long as it lives.
    LV2_URID_Map map;
    LV2_URID_Unmap unmap;
    LV2_Worker_Schedule schedule;
    int32_t blockLength;
    int32_t sequenceSize;
    float sampleRate;
    LV2_Options_Option options[6];
    LV2_Feature features[7];
    const LV2_Feature* featureList[8];

    Port* ports;
    uint32_t numPorts;
    int numAudioInputs;
    int numAudioOutputs;
    BlockTiming timing;
    TrackFiles files;
    float* interleaved;
} Host;

bool findPlugin (Host* host, const char* uri);

// Sorts the ports and applies the --set values; refuses a plug-in without
// both an audio input and an audio output.
bool describePorts (Host* host, const Options* options);

// At the input file's rate, with every port connected.
bool instantiate (Host* host, int blockSize);

// Restores the state file --state names, if any: its port values (those
// --set does not name), then the plug-in's own state.
bool restoreState (Host* host, const Options* options);

// One run() of blockSize samples, followed by the worker's cycle.
void runBlock (Host* host, int blockSize, LV2_URID sequenceType, LV2_URID chunkType);

void closeHost (Host* host);
