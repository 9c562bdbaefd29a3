// mordyx-lv2-render: runs a recorded track through any LV2 plug-in, offline,
// block by block like a host's audio thread, so that other amps (and our own
// LV2 build) can be heard and timed the way mordyx-render runs the processor.

#include "BlockTiming.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <sndfile.h>

#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum
{
    maximumBlockSize = 65536,
    atomBufferSize = 32768,
    maximumWorkRounds = 16
};

static void printUsage (void)
{
    puts ("usage: mordyx-lv2-render PLUGIN-URI IN OUT [options]\n"
          "\n"
          "Runs an audio file (WAV, AIFF or FLAC) through an LV2 plug-in, offline, and writes the result\n"
          "as a 32-bit float WAV file with the input's sample rate and length. Plug-ins are found in\n"
          "LV2_PATH, or in the usual LV2 folders when it is not set. A mono input feeds every audio\n"
          "input of the plug-in; otherwise the input needs as many channels as the plug-in has audio\n"
          "inputs. The output has one channel per audio output.\n"
          "\n"
          "  --block N           samples per run() call, 1 to 65536 (default 512); the last block\n"
          "                      is padded with silence\n"
          "  --set SYMBOL=VALUE  sets a control input port, by symbol, within its range; ports not\n"
          "                      set keep their defaults (repeat for several)\n"
          "  --state FILE        restores a stored state (an LV2 preset's or state's .ttl file)\n"
          "                      before anything runs, as a host opening a preset does: the port\n"
          "                      values it holds, then the plug-in's own state; --set wins over\n"
          "                      the file's port values\n"
          "  --timing            prints the time spent in the plug-in (\"timing: \" lines): CPU time\n"
          "                      of the whole process and wall clock around each block, as\n"
          "                      real-time factors, and the mean and slowest block\n"
          "  --block-times FILE  with --timing, also writes every block's CPU time in microseconds\n"
          "                      to FILE, one line per block\n"
          "  --help              shows this help\n"
          "\n"
          "A tenth of a second of silence runs through the plug-in first, untimed and unwritten.\n"
          "Requests the plug-in schedules on its worker are carried out right after each run() call,\n"
          "within the block's time.");
}

static void printError (const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    fputs ("mordyx-lv2-render: error: ", stderr);
    vfprintf (stderr, format, arguments);
    fputc ('\n', stderr);
    va_end (arguments);
}

// ---- URIs to numbers, for the plug-in and for this host alike.

typedef struct
{
    char** uris;
    uint32_t count;
    uint32_t capacity;
} UridTable;

static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    UridTable* table = handle;

    for (uint32_t i = 0; i < table->count; ++i)
        if (strcmp (table->uris[i], uri) == 0)
            return i + 1;

    if (table->count == table->capacity)
    {
        const uint32_t capacity = table->capacity == 0 ? 64 : 2 * table->capacity;
        char** grown = realloc (table->uris, capacity * sizeof *grown);

        if (grown == NULL)
            return 0;

        table->uris = grown;
        table->capacity = capacity;
    }

    char* copy = strdup (uri);

    if (copy == NULL)
        return 0;

    table->uris[table->count++] = copy;
    return table->count;
}

static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const UridTable* table = handle;
    return urid >= 1 && urid <= table->count ? table->uris[urid - 1] : NULL;
}

static void freeUridTable (UridTable* table)
{
    for (uint32_t i = 0; i < table->count; ++i)
        free (table->uris[i]);

    free (table->uris);
}

// ---- The worker, run synchronously: what run() schedules is worked on
// after run() returns, and the responses are delivered straight after.

typedef struct
{
    uint8_t* bytes;
    size_t used;
    size_t capacity;
} MessageQueue;

static bool queueMessage (MessageQueue* queue, uint32_t size, const void* data)
{
    const size_t needed = queue->used + sizeof size + size;

    if (needed > queue->capacity)
    {
        size_t capacity = queue->capacity == 0 ? 4096 : queue->capacity;

        while (capacity < needed)
            capacity *= 2;

        uint8_t* grown = realloc (queue->bytes, capacity);

        if (grown == NULL)
            return false;

        queue->bytes = grown;
        queue->capacity = capacity;
    }

    memcpy (queue->bytes + queue->used, &size, sizeof size);
    memcpy (queue->bytes + queue->used + sizeof size, data, size);
    queue->used = needed;
    return true;
}

typedef struct
{
    LV2_Handle plugin;
    const LV2_Worker_Interface* interface;
    MessageQueue requests;
    MessageQueue inWork;
    MessageQueue responses;
    MessageQueue inDelivery;
} Worker;

static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    Worker* worker = handle;
    return queueMessage (&worker->requests, size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

static LV2_Worker_Status respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    Worker* worker = handle;
    return queueMessage (&worker->responses, size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

static void swapQueues (MessageQueue* a, MessageQueue* b)
{
    const MessageQueue swapped = *a;
    *a = *b;
    *b = swapped;
}

// Hands each queued message to a callback, leaving the queue free for new
// messages the callback may queue meanwhile.
static void drainQueue (MessageQueue* queue, MessageQueue* spare, void (*deliver) (Worker*, uint32_t, const void*), Worker* worker)
{
    swapQueues (queue, spare);
    queue->used = 0;

    for (size_t offset = 0; offset < spare->used;)
    {
        uint32_t size;
        memcpy (&size, spare->bytes + offset, sizeof size);
        deliver (worker, size, spare->bytes + offset + sizeof size);
        offset += sizeof size + size;
    }

    spare->used = 0;
}

static void deliverRequest (Worker* worker, uint32_t size, const void* data)
{
    worker->interface->work (worker->plugin, respond, worker, size, data);
}

static void deliverResponse (Worker* worker, uint32_t size, const void* data)
{
    if (worker->interface->work_response != NULL)
        worker->interface->work_response (worker->plugin, size, data);
}

static void finishRunCycle (Worker* worker)
{
    if (worker->interface == NULL)
        return;

    // A response may schedule more work; a plug-in that keeps doing so is cut
    // off after a few rounds and carries on next block.
    for (int round = 0; round < maximumWorkRounds && (worker->requests.used > 0 || worker->responses.used > 0); ++round)
    {
        drainQueue (&worker->requests, &worker->inWork, deliverRequest, worker);
        drainQueue (&worker->responses, &worker->inDelivery, deliverResponse, worker);
    }

    if (worker->interface->end_run != NULL)
        worker->interface->end_run (worker->plugin);
}

static void freeWorker (Worker* worker)
{
    free (worker->requests.bytes);
    free (worker->inWork.bytes);
    free (worker->responses.bytes);
    free (worker->inDelivery.bytes);
}

// ---- The command line.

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

static bool parseNumber (const char* text, double* value)
{
    char* end = NULL;
    errno = 0;
    *value = strtod (text, &end);
    return end != text && *end == '\0' && errno == 0 && isfinite (*value);
}

static bool parseOptions (int argc, char** argv, Options* options)
{
    const char* files[3];
    int numFiles = 0;

    memset (options, 0, sizeof *options);
    options->blockSize = 512;
    options->settings = calloc ((size_t) argc, sizeof *options->settings);

    if (options->settings == NULL)
    {
        printError ("out of memory");
        return false;
    }

    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];

        if (strcmp (argument, "--help") == 0 || strcmp (argument, "-h") == 0)
        {
            options->help = true;
            return true;
        }

        if (strcmp (argument, "--timing") == 0)
        {
            options->timing = true;
            continue;
        }

        if (strcmp (argument, "--state") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                printError ("--state needs a file name");
                return false;
            }

            options->statePath = argv[++i];
            continue;
        }

        if (strcmp (argument, "--block-times") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                printError ("--block-times needs a file name");
                return false;
            }

            options->blockTimesPath = argv[++i];
            options->timing = true;
            continue;
        }

        if (strcmp (argument, "--block") == 0 || strcmp (argument, "--set") == 0)
        {
            if (i + 1 >= argc)
            {
                printError ("missing value after %s", argument);
                return false;
            }

            const char* text = argv[++i];
            double number;

            if (strcmp (argument, "--block") == 0)
            {
                if (! parseNumber (text, &number) || number != floor (number) || number < 1.0 || number > maximumBlockSize)
                {
                    printError ("--block must be a whole number from 1 to %d, not %s", maximumBlockSize, text);
                    return false;
                }

                options->blockSize = (int) number;
                continue;
            }

            char* equals = strchr (text, '=');

            if (equals == NULL || equals == text)
            {
                printError ("--set needs SYMBOL=VALUE, not \"%s\"", text);
                return false;
            }

            *equals = '\0';

            if (! parseNumber (equals + 1, &number))
            {
                printError ("--set %s needs a number, not \"%s\"", text, equals + 1);
                return false;
            }

            options->settings[options->numSettings++] = (Setting) { text, (float) number };
            continue;
        }

        if (strncmp (argument, "--", 2) == 0)
        {
            printError ("unknown option %s", argument);
            return false;
        }

        if (numFiles == 3)
        {
            printError ("unexpected argument %s", argument);
            return false;
        }

        files[numFiles++] = argument;
    }

    if (numFiles < 3)
    {
        printError ("expected a plug-in URI, an input and an output file (see --help)");
        return false;
    }

    options->pluginUri = files[0];
    options->input = files[1];
    options->output = files[2];
    return true;
}

// ---- Ports.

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

static PortKind kindOf (const LilvPlugin* plugin, const LilvPort* port, LilvWorld* world)
{
    LilvNode* input = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* audio = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
    const bool isInput = lilv_port_is_a (plugin, port, input);
    PortKind kind = otherPort;

    if (lilv_port_is_a (plugin, port, audio))
        kind = isInput ? audioInput : audioOutput;
    else if (lilv_port_is_a (plugin, port, control))
        kind = isInput ? controlInput : controlOutput;
    else if (lilv_port_is_a (plugin, port, atom))
        kind = isInput ? atomInput : atomOutput;

    lilv_node_free (input);
    lilv_node_free (audio);
    lilv_node_free (control);
    lilv_node_free (atom);
    return kind;
}

// What the plug-in reads from an empty input sequence, and the space it may
// fill in an output one; both are renewed before every run().
static void resetSequence (Port* port, LV2_URID sequenceType, LV2_URID chunkType)
{
    port->sequence->atom.type = port->kind == atomInput ? sequenceType : chunkType;
    port->sequence->atom.size = port->kind == atomInput ? (uint32_t) sizeof (LV2_Atom_Sequence_Body) : atomBufferSize - (uint32_t) sizeof (LV2_Atom);
    port->sequence->body.unit = 0;
    port->sequence->body.pad = 0;
}

static bool sameFile (const char* a, const char* b)
{
    struct stat statA, statB;
    return stat (a, &statA) == 0 && stat (b, &statB) == 0 && statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
}

static bool isPowerOfTwo (int n)
{
    return (n & (n - 1)) == 0;
}

// ---- The render.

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
    SNDFILE* in;
    SF_INFO inInfo;
    SNDFILE* out;
    char* temporaryPath;
    float* interleaved;
} Host;

static bool findPlugin (Host* host, const char* uri)
{
    host->world = lilv_world_new();

    if (host->world == NULL)
    {
        printError ("cannot start lilv");
        return false;
    }

    // Without a scheme, lilv would complain in words of its own.
    const char* colon = strchr (uri, ':');

    if (colon == NULL || colon == uri)
    {
        printError ("%s is not a plug-in URI (such as http://example.org/plugins/amp)", uri);
        return false;
    }

    lilv_world_load_all (host->world);

    LilvNode* uriNode = lilv_new_uri (host->world, uri);
    host->plugin = uriNode != NULL ? lilv_plugins_get_by_uri (lilv_world_get_all_plugins (host->world), uriNode) : NULL;
    lilv_node_free (uriNode);

    if (host->plugin == NULL)
    {
        const char* path = getenv ("LV2_PATH");
        printError ("no LV2 plug-in with the URI %s in %s", uri, path != NULL ? path : "the default LV2 folders (LV2_PATH is not set)");
        return false;
    }

    return true;
}

static bool describePorts (Host* host, const Options* options)
{
    host->numPorts = lilv_plugin_get_num_ports (host->plugin);
    host->ports = calloc (host->numPorts > 0 ? host->numPorts : 1, sizeof *host->ports);

    if (host->ports == NULL)
    {
        printError ("out of memory");
        return false;
    }

    float* minimums = calloc (host->numPorts + 1, sizeof (float));
    float* maximums = calloc (host->numPorts + 1, sizeof (float));
    float* defaults = calloc (host->numPorts + 1, sizeof (float));

    if (minimums == NULL || maximums == NULL || defaults == NULL)
    {
        free (minimums);
        free (maximums);
        free (defaults);
        printError ("out of memory");
        return false;
    }

    lilv_plugin_get_port_ranges_float (host->plugin, minimums, maximums, defaults);

    for (uint32_t i = 0; i < host->numPorts; ++i)
    {
        const LilvPort* lilvPort = lilv_plugin_get_port_by_index (host->plugin, i);
        Port* port = &host->ports[i];
        port->kind = kindOf (host->plugin, lilvPort, host->world);
        port->symbol = lilv_node_as_string (lilv_port_get_symbol (host->plugin, lilvPort));
        port->minimum = minimums[i];
        port->maximum = maximums[i];
        port->value = ! isnan (defaults[i]) ? defaults[i] : (! isnan (minimums[i]) ? minimums[i] : 0.0f);
        host->numAudioInputs += port->kind == audioInput;
        host->numAudioOutputs += port->kind == audioOutput;
    }

    free (minimums);
    free (maximums);
    free (defaults);

    for (int s = 0; s < options->numSettings; ++s)
    {
        const Setting* setting = &options->settings[s];
        Port* port = NULL;

        for (uint32_t i = 0; i < host->numPorts && port == NULL; ++i)
            if (host->ports[i].kind == controlInput && strcmp (host->ports[i].symbol, setting->symbol) == 0)
                port = &host->ports[i];

        if (port == NULL)
        {
            printError ("the plug-in has no control input port with the symbol \"%s\"", setting->symbol);
            return false;
        }

        if ((! isnan (port->minimum) && setting->value < port->minimum) || (! isnan (port->maximum) && setting->value > port->maximum))
        {
            printError ("--set %s=%g is out of range (%g to %g)", setting->symbol, setting->value, port->minimum, port->maximum);
            return false;
        }

        port->value = setting->value;
    }

    if (host->numAudioInputs == 0 || host->numAudioOutputs == 0)
    {
        printError ("the plug-in has %d audio inputs and %d audio outputs; it needs at least one of each", host->numAudioInputs, host->numAudioOutputs);
        return false;
    }

    return true;
}

static bool openFiles (Host* host, const Options* options)
{
    struct stat status;

    if (stat (options->input, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        printError ("cannot read %s", options->input);
        return false;
    }

    if (sameFile (options->input, options->output))
    {
        printError ("the output would overwrite the input %s", options->input);
        return false;
    }

    host->in = sf_open (options->input, SFM_READ, &host->inInfo);

    if (host->in == NULL)
    {
        printError ("%s is not an audio file libsndfile can read (%s)", options->input, sf_strerror (NULL));
        return false;
    }

    if (host->inInfo.channels != 1 && host->inInfo.channels != host->numAudioInputs)
    {
        printError ("%s has %d channels; the plug-in takes %d (or a mono file)", options->input, host->inInfo.channels, host->numAudioInputs);
        return false;
    }

    if (host->inInfo.samplerate <= 0)
    {
        printError ("%s has no sample rate", options->input);
        return false;
    }

    // Written under a temporary name beside the output, which only appears
    // once complete.
    const size_t length = strlen (options->output) + 16;
    host->temporaryPath = malloc (length);

    if (host->temporaryPath == NULL)
    {
        printError ("out of memory");
        return false;
    }

    snprintf (host->temporaryPath, length, "%s.part-XXXXXX", options->output);
    const int descriptor = mkstemp (host->temporaryPath);

    if (descriptor < 0)
    {
        free (host->temporaryPath);
        host->temporaryPath = NULL;
        printError ("cannot write %s (%s)", options->output, strerror (errno));
        return false;
    }

    SF_INFO outInfo = { 0 };
    outInfo.samplerate = host->inInfo.samplerate;
    outInfo.channels = host->numAudioOutputs;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    host->out = sf_open_fd (descriptor, SFM_WRITE, &outInfo, SF_TRUE);

    if (host->out == NULL)
    {
        close (descriptor);
        printError ("cannot write %s (%s)", options->output, sf_strerror (NULL));
        return false;
    }

    // Without the PEAK chunk's timestamp, equal samples make equal files.
    sf_command (host->out, SFC_SET_ADD_PEAK_CHUNK, NULL, SF_FALSE);
    return true;
}

static bool instantiate (Host* host, int blockSize)
{
    const double sampleRate = host->inInfo.samplerate;
    host->map = (LV2_URID_Map) { &host->urids, mapUri };
    host->unmap = (LV2_URID_Unmap) { &host->urids, unmapUri };
    host->schedule = (LV2_Worker_Schedule) { &host->worker, scheduleWork };
    host->blockLength = blockSize;
    host->sequenceSize = atomBufferSize;
    host->sampleRate = (float) sampleRate;

    const LV2_URID intType = mapUri (&host->urids, LV2_ATOM__Int);
    const LV2_URID floatType = mapUri (&host->urids, LV2_ATOM__Float);
    const LV2_Options_Option hostOptions[] = {
        { LV2_OPTIONS_INSTANCE, 0, mapUri (&host->urids, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &host->blockLength },
        { LV2_OPTIONS_INSTANCE, 0, mapUri (&host->urids, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &host->blockLength },
        { LV2_OPTIONS_INSTANCE, 0, mapUri (&host->urids, LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &host->blockLength },
        { LV2_OPTIONS_INSTANCE, 0, mapUri (&host->urids, LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &host->sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, mapUri (&host->urids, LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &host->sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL },
    };
    memcpy (host->options, hostOptions, sizeof hostOptions);

    // Every block is exactly blockSize samples long.
    const LV2_Feature hostFeatures[] = {
        { LV2_URID__map, &host->map },
        { LV2_URID__unmap, &host->unmap },
        { LV2_OPTIONS__options, host->options },
        { LV2_BUF_SIZE__boundedBlockLength, NULL },
        { LV2_BUF_SIZE__fixedBlockLength, NULL },
        { LV2_WORKER__schedule, &host->schedule },
        { LV2_BUF_SIZE__powerOf2BlockLength, NULL },
    };
    memcpy (host->features, hostFeatures, sizeof hostFeatures);
    const int numFeatures = isPowerOfTwo (blockSize) ? 7 : 6;

    for (int i = 0; i < numFeatures; ++i)
        host->featureList[i] = &host->features[i];

    host->featureList[numFeatures] = NULL;
    const LV2_Feature* const* features = host->featureList;

    LilvNodes* required = lilv_plugin_get_required_features (host->plugin);
    bool supported = true;

    LILV_FOREACH (nodes, i, required)
    {
        const char* uri = lilv_node_as_uri (lilv_nodes_get (required, i));
        bool found = false;

        for (const LV2_Feature* const* feature = features; *feature != NULL && ! found; ++feature)
            found = strcmp ((*feature)->URI, uri) == 0;

        if (! found)
        {
            printError ("the plug-in needs the LV2 feature %s, which this host does not provide at a block of %d", uri, blockSize);
            supported = false;
            break;
        }
    }

    lilv_nodes_free (required);

    if (! supported)
        return false;

    host->instance = lilv_plugin_instantiate (host->plugin, sampleRate, features);

    if (host->instance == NULL)
    {
        printError ("the plug-in %s could not be instantiated at %.0f Hz", lilv_node_as_uri (lilv_plugin_get_uri (host->plugin)), sampleRate);
        return false;
    }

    host->worker.plugin = lilv_instance_get_handle (host->instance);
    host->worker.interface = lilv_instance_get_extension_data (host->instance, LV2_WORKER__interface);

    if (host->worker.interface != NULL && host->worker.interface->work == NULL)
        host->worker.interface = NULL;

    for (uint32_t i = 0; i < host->numPorts; ++i)
    {
        Port* port = &host->ports[i];

        if (port->kind == atomInput || port->kind == atomOutput)
        {
            port->sequence = aligned_alloc (sizeof (uint64_t), atomBufferSize);

            if (port->sequence == NULL)
            {
                printError ("out of memory");
                return false;
            }

            lilv_instance_connect_port (host->instance, i, port->sequence);
        }
        else if (port->kind == controlInput || port->kind == controlOutput)
        {
            lilv_instance_connect_port (host->instance, i, &port->value);
        }
        else
        {
            // Audio, and ports of kinds this host does not know (CV and the
            // like), which get silence and a place to write.
            port->samples = calloc ((size_t) blockSize, sizeof (float));

            if (port->samples == NULL)
            {
                printError ("out of memory");
                return false;
            }

            lilv_instance_connect_port (host->instance, i, port->samples);
        }
    }

    return true;
}

typedef struct
{
    Host* host;
    const Options* options;
    LV2_URID floatType;
} StateRestore;

static void setPortFromState (const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
{
    const StateRestore* restore = data;

    if (type != restore->floatType || size != sizeof (float))
        return;

    for (int s = 0; s < restore->options->numSettings; ++s)
        if (strcmp (restore->options->settings[s].symbol, symbol) == 0)
            return;

    for (uint32_t i = 0; i < restore->host->numPorts; ++i)
        if (restore->host->ports[i].kind == controlInput && strcmp (restore->host->ports[i].symbol, symbol) == 0)
            memcpy (&restore->host->ports[i].value, value, sizeof (float));
}

static bool restoreState (Host* host, const Options* options)
{
    if (options->statePath == NULL)
        return true;

    LilvState* state = lilv_state_new_from_file (host->world, &host->map, NULL, options->statePath);

    if (state == NULL)
    {
        printError ("cannot read the LV2 state in %s", options->statePath);
        return false;
    }

    StateRestore restore = { host, options, mapUri (&host->urids, LV2_ATOM__Float) };
    lilv_state_restore (state, host->instance, setPortFromState, &restore, 0, host->featureList);
    lilv_state_free (state);
    return true;
}

static void runBlock (Host* host, int blockSize, LV2_URID sequenceType, LV2_URID chunkType)
{
    for (uint32_t i = 0; i < host->numPorts; ++i)
        if (host->ports[i].sequence != NULL)
            resetSequence (&host->ports[i], sequenceType, chunkType);

    lilv_instance_run (host->instance, (uint32_t) blockSize);
    finishRunCycle (&host->worker);
}

static bool render (Host* host, const Options* options)
{
    const int blockSize = options->blockSize;
    const int inChannels = host->inInfo.channels;
    const int outChannels = host->numAudioOutputs;
    const int maxChannels = inChannels > outChannels ? inChannels : outChannels;
    const LV2_URID sequenceType = mapUri (&host->urids, LV2_ATOM__Sequence);
    const LV2_URID chunkType = mapUri (&host->urids, LV2_ATOM__Chunk);

    host->interleaved = malloc ((size_t) blockSize * (size_t) maxChannels * sizeof (float));

    if (host->interleaved == NULL)
    {
        printError ("out of memory");
        return false;
    }

    lilv_instance_activate (host->instance);
    host->activated = true;

    const int preRollBlocks = (int) ceil (0.1 * host->inInfo.samplerate / blockSize);

    for (int block = 0; block < (preRollBlocks > 1 ? preRollBlocks : 1); ++block)
        runBlock (host, blockSize, sequenceType, chunkType);

    BlockTiming* timing = &host->timing;
    blockTimingStartLoop (timing);

    for (sf_count_t position = 0; position < host->inInfo.frames; position += blockSize)
    {
        const sf_count_t remaining = host->inInfo.frames - position;
        const int count = remaining < blockSize ? (int) remaining : blockSize;

        if (sf_readf_float (host->in, host->interleaved, count) != count)
        {
            printError ("reading %s failed", options->input);
            return false;
        }

        for (uint32_t p = 0, channel = 0; p < host->numPorts; ++p)
        {
            Port* port = &host->ports[p];

            if (port->kind != audioInput)
                continue;

            const int source = inChannels == 1 ? 0 : (int) channel++;

            for (int i = 0; i < count; ++i)
                port->samples[i] = host->interleaved[i * inChannels + source];

            memset (port->samples + count, 0, (size_t) (blockSize - count) * sizeof (float));
        }

        blockTimingBeginBlock (timing);
        runBlock (host, blockSize, sequenceType, chunkType);
        blockTimingEndBlock (timing);

        for (uint32_t p = 0, channel = 0; p < host->numPorts; ++p)
        {
            const Port* port = &host->ports[p];

            if (port->kind != audioOutput)
                continue;

            for (int i = 0; i < count; ++i)
                host->interleaved[i * outChannels + (int) channel] = port->samples[i];

            ++channel;
        }

        if (sf_writef_float (host->out, host->interleaved, count) != count)
        {
            printError ("writing %s failed", host->temporaryPath);
            return false;
        }
    }

    blockTimingStopLoop (timing);

    const int closed = sf_close (host->out);
    host->out = NULL;

    if (closed != 0 || rename (host->temporaryPath, options->output) != 0)
    {
        printError ("cannot write %s", options->output);
        return false;
    }

    free (host->temporaryPath);
    host->temporaryPath = NULL;

    if (options->timing)
        blockTimingPrint (timing, stdout, host->inInfo.samplerate, blockSize);

    if (options->blockTimesPath != NULL && ! blockTimingWriteTimes (timing, options->blockTimesPath))
    {
        printError ("cannot write %s", options->blockTimesPath);
        return false;
    }

    return true;
}

static void closeHost (Host* host)
{
    if (host->activated)
        lilv_instance_deactivate (host->instance);

    if (host->instance != NULL)
        lilv_instance_free (host->instance);

    if (host->out != NULL)
        sf_close (host->out);

    if (host->temporaryPath != NULL)
    {
        unlink (host->temporaryPath);
        free (host->temporaryPath);
    }

    if (host->in != NULL)
        sf_close (host->in);

    for (uint32_t i = 0; i < host->numPorts; ++i)
    {
        free (host->ports[i].samples);
        free (host->ports[i].sequence);
    }

    free (host->ports);
    free (host->interleaved);
    blockTimingFree (&host->timing);
    freeWorker (&host->worker);
    freeUridTable (&host->urids);

    if (host->world != NULL)
        lilv_world_free (host->world);
}

int main (int argc, char** argv)
{
    Options options;

    if (! parseOptions (argc, argv, &options))
    {
        free (options.settings);
        return 2;
    }

    if (options.help)
    {
        printUsage();
        free (options.settings);
        return 0;
    }

    Host host;
    memset (&host, 0, sizeof host);

    const bool rendered = findPlugin (&host, options.pluginUri)
                          && describePorts (&host, &options)
                          && openFiles (&host, &options)
                          && instantiate (&host, options.blockSize)
                          && restoreState (&host, &options)
                          && render (&host, &options);

    closeHost (&host);
    free (options.settings);
    return rendered ? 0 : 1;
}
