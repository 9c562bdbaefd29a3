// mordyx-lv2-render: runs a recorded track through any LV2 plug-in, offline,
// block by block like a host's audio thread, so that other amps (and our own
// LV2 build) can be heard and timed the way mordyx-render runs the processor.

#include "Lv2Host.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The run loop: a pre-roll, then the track block by block, each block
// timed on its own.

static bool render (Host* host, const Options* options)
{
    const int blockSize = options->blockSize;
    const int inChannels = host->files.inInfo.channels;
    const int outChannels = host->numAudioOutputs;
    // The one interleaved buffer is read into with inChannels per frame and written from with
    // outChannels per frame, so it is sized for the wider of the two, e.g. a mono file through a
    // stereo plug-in with 256-sample blocks takes 512 floats.
    const int maxChannels = inChannels > outChannels ? inChannels : outChannels;
    const LV2_URID sequenceType = mapUri (&host->urids, LV2_ATOM__Sequence);
    const LV2_URID chunkType = mapUri (&host->urids, LV2_ATOM__Chunk);

    host->interleaved = malloc ((size_t) blockSize * (size_t) maxChannels * sizeof (float));

    if (host->interleaved == NULL)
    {
        printError ("out of memory");
        return false;
    }

    // Activated before the first run(); the flag records that this has happened.
    lilv_instance_activate (host->instance);
    host->activated = true;

    // About a tenth of a second of blocks runs before the timed loop and reads no input, e.g. at
    // 48000 Hz with 256-sample blocks: 4800 / 256 = 18.75, so 19 blocks.
    const int preRollBlocks = (int) ceil (0.1 * host->files.inInfo.samplerate / blockSize);

    for (int block = 0; block < (preRollBlocks > 1 ? preRollBlocks : 1); ++block)
        runBlock (host, blockSize, sequenceType, chunkType);

    BlockTiming* timing = &host->timing;
    // Rounded up so that a short last block counts, e.g. 1000 frames in 256-sample blocks make 4
    // blocks.
    blockTimingStartLoop (timing, (long) ((host->files.inInfo.frames + blockSize - 1) / blockSize));

    for (sf_count_t position = 0; position < host->files.inInfo.frames; position += blockSize)
    {
        const sf_count_t remaining = host->files.inInfo.frames - position;
        // Only the last block can be short: with 1000 frames and 256-sample blocks it holds 232.
        const int count = remaining < blockSize ? (int) remaining : blockSize;

        if (sf_readf_float (host->files.in, host->interleaved, count) != count)
        {
            printError ("reading %s failed", options->input);
            return false;
        }

        // channel advances only on audio inputs, in port order; a mono file feeds every input from
        // its single channel, which openTrackFiles allows.
        for (uint32_t p = 0, channel = 0; p < host->numPorts; ++p)
        {
            Port* port = &host->ports[p];

            if (port->kind != audioInput)
                continue;

            const int source = inChannels == 1 ? 0 : (int) channel++;

            for (int i = 0; i < count; ++i)
                port->samples[i] = host->interleaved[i * inChannels + source];

            // runBlock always runs a full blockSize, so the tail past a short last block is zeroed
            // rather than left holding the previous block's samples.
            memset (port->samples + count, 0, (size_t) (blockSize - count) * sizeof (float));
        }

        // Only the plug-in's run and the worker's cycle fall inside the timed span; copying
        // samples and file I/O stay outside it.
        blockTimingBeginBlock (timing);
        runBlock (host, blockSize, sequenceType, chunkType);
        blockTimingEndBlock (timing);

        for (uint32_t p = 0, channel = 0; p < host->numPorts; ++p)
        {
            const Port* port = &host->ports[p];

            if (port->kind != audioOutput)
                continue;

            // Only count samples are copied out, so output from the zero-padded tail of a short
            // last block is never written.
            for (int i = 0; i < count; ++i)
                host->interleaved[i * outChannels + (int) channel] = port->samples[i];

            ++channel;
        }

        // Goes to the temporary file; the output's own name is only given at commitTrackOutput.
        if (sf_writef_float (host->files.out, host->interleaved, count) != count)
        {
            printError ("writing %s failed", host->files.temporaryPath);
            return false;
        }
    }

    blockTimingStopLoop (timing);

    // Reached only when every block has been read and written; any earlier return leaves the
    // output uncommitted.
    if (! commitTrackOutput (&host->files, options->output))
        return false;

    if (options->timing)
        blockTimingPrint (timing, stdout, host->files.inInfo.samplerate, blockSize);

    if (options->blockTimesPath != NULL && ! blockTimingWriteTimes (timing, options->blockTimesPath))
    {
        printError ("cannot write %s", options->blockTimesPath);
        return false;
    }

    return true;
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
    // Zeroed so every pointer, count and flag starts out null, zero or false, whichever step of
    // the chain below stops first.
    memset (&host, 0, sizeof host);

    // Each step needs those before it: openTrackFiles takes the audio port counts found by
    // describePorts, and instantiate runs at the rate of the input file it opened. The first step
    // to fail ends the chain, and closeHost runs either way.
    const bool rendered = findPlugin (&host, options.pluginUri)
                          && describePorts (&host, &options)
                          && openTrackFiles (&host.files, options.input, options.output, host.numAudioInputs, host.numAudioOutputs)
                          && instantiate (&host, options.blockSize)
                          && restoreState (&host, &options)
                          && render (&host, &options);

    closeHost (&host);
    free (options.settings);
    // Exit status 1 for a failed render, 2 for a bad command line, 0 otherwise.
    return rendered ? 0 : 1;
}
