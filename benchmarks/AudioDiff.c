// mordyx-audio-diff: the largest sample difference between two renders of the
// same input, in dBFS, for the same-sound check of scripts/speed.sh.

#include <sndfile.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

enum
{
    // Frames read from each file per pass.
    chunkFrames = 4096
};

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf (stderr, "usage: mordyx-audio-diff A B\n");
        return 2;
    }

    SF_INFO infoA = { 0 }, infoB = { 0 };
    SNDFILE* a = sf_open (argv[1], SFM_READ, &infoA);
    SNDFILE* b = sf_open (argv[2], SFM_READ, &infoB);

    if (a == NULL || b == NULL)
    {
        // Only one path is named; when both fail, it is the first.
        fprintf (stderr, "mordyx-audio-diff: cannot read %s\n", a == NULL ? argv[1] : argv[2]);
        return 2;
    }

    // A difference in shape exits with 1 and a read failure with 2, so callers can tell them
    // apart; only files of equal shape are compared.
    if (infoA.channels != infoB.channels || infoA.samplerate != infoB.samplerate || infoA.frames != infoB.frames)
    {
        fprintf (stderr, "mordyx-audio-diff: the files differ in shape: %d and %d channels, %d and %d Hz, %lld and %lld frames\n",
                 infoA.channels, infoB.channels, infoA.samplerate, infoB.samplerate, (long long) infoA.frames, (long long) infoB.frames);
        return 1;
    }

    float* samplesA = malloc (sizeof (float) * chunkFrames * (size_t) infoA.channels);
    // Both buffers are sized by A's channel count, which equals B's after the shape check.
    float* samplesB = malloc (sizeof (float) * chunkFrames * (size_t) infoA.channels);

    if (samplesA == NULL || samplesB == NULL)
    {
        fprintf (stderr, "mordyx-audio-diff: out of memory\n");
        return 2;
    }

    double largest = 0.0;
    // The frame of the largest difference so far, or -1 while there is none.
    long long where = -1;
    int nonFinite = 0;

    for (sf_count_t position = 0; position < infoA.frames;)
    {
        const sf_count_t readA = sf_readf_float (a, samplesA, chunkFrames);
        const sf_count_t readB = sf_readf_float (b, samplesB, chunkFrames);

        // Each pass must read at least one frame, and the same number from both files; running out
        // before the reported frame count counts as a failure.
        if (readA <= 0 || readA != readB)
        {
            fprintf (stderr, "mordyx-audio-diff: reading failed\n");
            return 2;
        }

        // Walks the interleaved samples; sample i belongs to frame position + i / channels, so
        // stereo index 7 in the second chunk is frame 4099.
        for (sf_count_t i = 0; i < readA * infoA.channels; ++i)
        {
            if (! isfinite (samplesA[i]) || ! isfinite (samplesB[i]))
                nonFinite = 1;

            const double difference = fabs ((double) samplesA[i] - (double) samplesB[i]);

            if (difference > largest)
            {
                largest = difference;
                where = (long long) (position + i / infoA.channels);
            }
        }

        position += readA;
    }

    // A NaN never compares greater than largest, so it is never recorded there; the flag reports
    // such files instead. A difference of 0.001 prints as -60.0 dBFS, and its frame is divided by
    // the rate to give seconds.
    if (nonFinite)
        printf ("largest difference: not finite (a file holds NaN or infinity)\n");
    else if (largest == 0.0)
        printf ("largest difference: none (every sample equal)\n");
    else
        printf ("largest difference: %.1f dBFS at %.3f s\n", 20.0 * log10 (largest), (double) where / infoA.samplerate);

    free (samplesA);
    free (samplesB);
    sf_close (a);
    sf_close (b);
    return 0;
}
