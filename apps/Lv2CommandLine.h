// The command line of mordyx-lv2-render, and how it reports a refusal.

#pragma once

#include <stdbool.h>

enum
{
    maximumBlockSize = 65536
};

typedef struct
{
    const char* symbol;
    float value;
} Setting;

typedef struct
{
    const char* pluginUri;
    const char* input;
    const char* output;
    int blockSize;
    bool timing;
    const char* blockTimesPath;
    bool help;
    const char* statePath;
    Setting* settings;
    int numSettings;
} Options;

void printUsage (void);

// One line on standard error, after the program's name.
void printError (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

// Fills options from the arguments; false (with the reason printed) when they
// cannot be used. options->settings is to be freed either way.
bool parseOptions (int argc, char** argv, Options* options);
