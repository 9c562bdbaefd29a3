/*
 * Hosts one LV2 plug-in through lilv for an offline render. The calls build on each other in
 * order: findPlugin creates the world and looks the plug-in up, and describePorts classifies the
 * ports and settles control values from defaults and --set. instantiate then offers the host
 * features and connects every port to a buffer held in the Host, restoreState applies a stored
 * state, and runBlock runs one block plus the worker cycle at a time. closeHost releases whatever
 * of this was set up, so it can follow a failure at any step.
 */
#include "Lv2Host.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static PortKind kindOf (const LilvPlugin* plugin, const LilvPort* port, LilvWorld* world)
{
    // The class nodes are made and freed on every call. A port that is not an input is taken as an
    // output, and audio is checked first.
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
    // An input gets an empty sequence, whose size is only the body header. An output gets a Chunk
    // spanning the whole buffer after the atom header, which tells the plug-in how much it may
    // write.
    port->sequence->atom.type = port->kind == atomInput ? sequenceType : chunkType;
    port->sequence->atom.size = port->kind == atomInput ? (uint32_t) sizeof (LV2_Atom_Sequence_Body) : atomBufferSize - (uint32_t) sizeof (LV2_Atom);
    port->sequence->body.unit = 0;
    port->sequence->body.pad = 0;
}

static bool isPowerOfTwo (int n)
{
    // Clears the lowest set bit: 512 & 511 is 0, while 500 & 499 is 496.
    return (n & (n - 1)) == 0;
}

// lilv takes the folders in LV2_PATH as they are, and a relative one makes it
// crash while it scans: each is made absolute first (one that does not exist
// holds no plug-ins and is left out).
static void makeLv2PathAbsolute (void)
{
    const char* path = getenv ("LV2_PATH");

    if (path == NULL || path[0] == '\0')
        return;

    // One entry per colon, plus one. Each entry gets room for PATH_MAX bytes and a separator, with
    // one byte more for the terminator.
    size_t entries = 1;
    for (const char* c = path; *c != '\0'; ++c)
        entries += *c == ':' ? 1 : 0;

    char* absolute = malloc (entries * (PATH_MAX + 1) + 1);
    char* entry = strdup (path);

    if (absolute == NULL || entry == NULL)
    {
        free (absolute);
        free (entry);
        return;
    }

    absolute[0] = '\0';
    char* rest = entry;

    for (char* folder = strsep (&rest, ":"); folder != NULL; folder = strsep (&rest, ":"))
    {
        char resolved[PATH_MAX];
        // Absolute folders are kept as written. Relative ones go through realpath, which fails for
        // a folder that does not exist, and an empty entry between two colons is dropped the same
        // way.
        const char* kept = folder[0] == '/' ? folder : realpath (folder, resolved);

        if (kept == NULL || kept[0] == '\0')
            continue;

        if (absolute[0] != '\0')
            strcat (absolute, ":");

        strcat (absolute, kept);
    }

    // The rewritten list replaces LV2_PATH, which lilv_world_load_all reads afterwards.
    setenv ("LV2_PATH", absolute, 1);
    free (absolute);
    free (entry);
}

bool findPlugin (Host* host, const char* uri)
{
    host->world = lilv_world_new();

    if (host->world == NULL)
    {
        printError ("cannot start lilv");
        return false;
    }

    // Without a scheme, lilv would complain in words of its own.
    const char* colon = strchr (uri, ':');

    // "amp" and ":amp" are refused, and anything with text before a colon goes on to lilv.
    if (colon == NULL || colon == uri)
    {
        printError ("%s is not a plug-in URI (such as http://example.org/plugins/amp)", uri);
        return false;
    }

    makeLv2PathAbsolute();
    lilv_world_load_all (host->world);

    LilvNode* uriNode = lilv_new_uri (host->world, uri);
    host->plugin = uriNode != NULL ? lilv_plugins_get_by_uri (lilv_world_get_all_plugins (host->world), uriNode) : NULL;
    lilv_node_free (uriNode);

    if (host->plugin == NULL)
    {
        const char* path = getenv ("LV2_PATH");
        // LV2_PATH is read again here, so the message shows the folders as rewritten.
        printError ("no LV2 plug-in with the URI %s in %s", uri, path != NULL ? path : "the default LV2 folders (LV2_PATH is not set)");
        return false;
    }

    return true;
}

bool describePorts (Host* host, const Options* options)
{
    host->numPorts = lilv_plugin_get_num_ports (host->plugin);
    // At least one element, so that a plug-in without ports does not get a NULL from calloc that
    // would be taken for lack of memory.
    host->ports = calloc (host->numPorts > 0 ? host->numPorts : 1, sizeof *host->ports);

    if (host->ports == NULL)
    {
        printError ("out of memory");
        return false;
    }

    // One more than the ports, so these calls never ask for zero elements.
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
        // A NaN means the plug-in gives no value: the default is used, else the minimum, else 0.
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

        // Only control inputs are matched, taking the first with that symbol. A symbol matching no
        // such port refuses the whole command line.
        for (uint32_t i = 0; i < host->numPorts && port == NULL; ++i)
            if (host->ports[i].kind == controlInput && strcmp (host->ports[i].symbol, setting->symbol) == 0)
                port = &host->ports[i];

        if (port == NULL)
        {
            printError ("the plug-in has no control input port with the symbol \"%s\"", setting->symbol);
            return false;
        }

        // A NaN bound means no limit on that side. For example, gain=12 against a range of -24 to
        // 6 is refused.
        if ((! isnan (port->minimum) && setting->value < port->minimum) || (! isnan (port->maximum) && setting->value > port->maximum))
        {
            printError ("--set %s=%g is out of range (%g to %g)", setting->symbol, setting->value, port->minimum, port->maximum);
            return false;
        }

        port->value = setting->value;
    }

    // Checked after the settings, so a bad --set is reported before a missing audio port.
    if (host->numAudioInputs == 0 || host->numAudioOutputs == 0)
    {
        printError ("the plug-in has %d audio inputs and %d audio outputs; it needs at least one of each", host->numAudioInputs, host->numAudioOutputs);
        return false;
    }

    return true;
}

bool instantiate (Host* host, int blockSize)
{
    // The input file must already be open, since its sample rate becomes the plug-in's.
    const double sampleRate = host->files.inInfo.samplerate;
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
    // The options point at fields of host, which must therefore stay in place as long as the
    // instance lives. All three block lengths are the one block size, and the zeroed entry ends
    // the list.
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
    // The power-of-two feature is last in the array, so it can be left out by counting six
    // features instead of seven.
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

        // Only the first missing required feature is reported, and nothing is instantiated then.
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

    // A worker interface without work() is treated as none, so finishRunCycle leaves it alone.
    if (host->worker.interface != NULL && host->worker.interface->work == NULL)
        host->worker.interface = NULL;

    for (uint32_t i = 0; i < host->numPorts; ++i)
    {
        Port* port = &host->ports[i];

        if (port->kind == atomInput || port->kind == atomOutput)
        {
            // Aligned to eight bytes, as LV2 atom buffers are expected to be.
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
            // Control ports read and write value in place, so the defaults and --set values chosen
            // earlier are what the plug-in sees.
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

    // Only 32-bit values of the Atom Float type count as port values here, and anything else is
    // ignored.
    if (type != restore->floatType || size != sizeof (float))
        return;

    // A symbol given with --set keeps its command-line value.
    for (int s = 0; s < restore->options->numSettings; ++s)
        if (strcmp (restore->options->settings[s].symbol, symbol) == 0)
            return;

    // Every control input with the symbol gets the value, bit for bit.
    for (uint32_t i = 0; i < restore->host->numPorts; ++i)
        if (restore->host->ports[i].kind == controlInput && strcmp (restore->host->ports[i].symbol, symbol) == 0)
            memcpy (&restore->host->ports[i].value, value, sizeof (float));
}

bool restoreState (Host* host, const Options* options)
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
    // This needs the instance, so it can only follow instantiate. The host's map gives the file's
    // URIs the same numbers the plug-in received.
    lilv_state_restore (state, host->instance, setPortFromState, &restore, 0, host->featureList);
    lilv_state_free (state);
    return true;
}

void runBlock (Host* host, int blockSize, LV2_URID sequenceType, LV2_URID chunkType)
{
    // Sequences are renewed before each run(), since the plug-in may have written events or a size
    // into an output buffer the time before.
    for (uint32_t i = 0; i < host->numPorts; ++i)
        if (host->ports[i].sequence != NULL)
            resetSequence (&host->ports[i], sequenceType, chunkType);

    lilv_instance_run (host->instance, (uint32_t) blockSize);
    // The worker cycle follows run() directly, so its work falls into the same block.
    finishRunCycle (&host->worker);
}

void closeHost (Host* host)
{
    // Deactivation comes before the instance is freed, and only for an activated one. The instance
    // and the world are checked for NULL, and free accepts NULL for buffers never allocated.
    if (host->activated)
        lilv_instance_deactivate (host->instance);

    if (host->instance != NULL)
        lilv_instance_free (host->instance);

    closeTrackFiles (&host->files);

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
