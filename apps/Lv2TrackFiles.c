/*
 * Opens the input track with libsndfile, checks it against the plug-in's audio inputs, and creates
 * the result as a 32-bit float WAV under a unique temporary name beside the output path.
 * commitTrackOutput closes that file and renames it onto the output, so the output's name only
 * appears once every sample is written. closeTrackFiles closes whatever is still open and deletes
 * a temporary file that was never committed. They are called in that order, and a non-null
 * temporaryPath marks an output not yet committed.
 */
#include "Lv2TrackFiles.h"

#include "Lv2CommandLine.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static bool sameFile (const char* a, const char* b)
{
    struct stat statA, statB;
    // Device and inode are compared, so two spellings of one path, or a hard link, count as the
    // same file; an output that does not exist yet makes stat fail and counts as different.
    return stat (a, &statA) == 0 && stat (b, &statB) == 0 && statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
}

bool openTrackFiles (TrackFiles* files, const char* input, const char* output, int numAudioInputs, int numAudioOutputs)
{
    struct stat status;

    // S_ISREG turns away folders and devices before libsndfile is asked to open them.
    if (stat (input, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        printError ("cannot read %s", input);
        return false;
    }

    if (sameFile (input, output))
    {
        printError ("the output would overwrite the input %s", input);
        return false;
    }

    files->in = sf_open (input, SFM_READ, &files->inInfo);

    if (files->in == NULL)
    {
        printError ("%s is not an audio file libsndfile can read (%s)", input, sf_strerror (NULL));
        return false;
    }

    // A mono file fits any number of plug-in inputs; any other channel count must match them
    // exactly, e.g. a stereo file for a plug-in with two audio inputs.
    if (files->inInfo.channels != 1 && files->inInfo.channels != numAudioInputs)
    {
        printError ("%s has %d channels; the plug-in takes %d (or a mono file)", input, files->inInfo.channels, numAudioInputs);
        return false;
    }

    if (files->inInfo.samplerate <= 0)
    {
        printError ("%s has no sample rate", input);
        return false;
    }

    // Written under a temporary name beside the output, which only appears
    // once complete.
    const size_t length = strlen (output) + 16;
    // The 16 extra bytes hold the 12 characters of ".part-XXXXXX" plus the terminating null, with
    // room to spare.
    files->temporaryPath = malloc (length);

    if (files->temporaryPath == NULL)
    {
        printError ("out of memory");
        return false;
    }

    snprintf (files->temporaryPath, length, "%s.part-XXXXXX", output);
    // mkstemp replaces the XXXXXX with characters that make the name unique and creates the file,
    // so two renders to one output do not share a temporary file.
    const int descriptor = mkstemp (files->temporaryPath);

    if (descriptor < 0)
    {
        // Nulled after freeing, so closeTrackFiles does not unlink or free it again.
        free (files->temporaryPath);
        files->temporaryPath = NULL;
        printError ("cannot write %s (%s)", output, strerror (errno));
        return false;
    }

    SF_INFO outInfo = { 0 };
    outInfo.samplerate = files->inInfo.samplerate;
    outInfo.channels = numAudioOutputs;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // SF_TRUE lets libsndfile close the descriptor along with the file; only when the open fails
    // is it closed here by hand.
    files->out = sf_open_fd (descriptor, SFM_WRITE, &outInfo, SF_TRUE);

    if (files->out == NULL)
    {
        close (descriptor);
        printError ("cannot write %s (%s)", output, sf_strerror (NULL));
        return false;
    }

    // Without the PEAK chunk's timestamp, equal samples make equal files.
    sf_command (files->out, SFC_SET_ADD_PEAK_CHUNK, NULL, SF_FALSE);
    return true;
}

bool commitTrackOutput (TrackFiles* files, const char* output)
{
    // out is cleared even when the close fails, so closeTrackFiles does not close it a second
    // time.
    const int closed = sf_close (files->out);
    files->out = NULL;

    // If the close or the rename fails, temporaryPath stays set, and closeTrackFiles then removes
    // the temporary file.
    if (closed != 0 || rename (files->temporaryPath, output) != 0)
    {
        printError ("cannot write %s", output);
        return false;
    }

    free (files->temporaryPath);
    files->temporaryPath = NULL;
    return true;
}

void closeTrackFiles (TrackFiles* files)
{
    if (files->out != NULL)
        sf_close (files->out);

    if (files->temporaryPath != NULL)
    {
        // Only an output that was never committed still has a path here, since a commit clears it.
        unlink (files->temporaryPath);
        free (files->temporaryPath);
    }

    if (files->in != NULL)
        sf_close (files->in);
}
