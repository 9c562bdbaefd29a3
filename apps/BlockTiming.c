#include "BlockTiming.h"

#include <string.h>

static double secondsBetween (const struct timespec* from, const struct timespec* to)
{
    return (double) (to->tv_sec - from->tv_sec) + 1.0e-9 * (double) (to->tv_nsec - from->tv_nsec);
}

void blockTimingStartLoop (BlockTiming* timing)
{
    memset (timing, 0, sizeof *timing);
    timing->slowestIndex = -1;
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &timing->loopStart);
}

void blockTimingBeginBlock (BlockTiming* timing)
{
    clock_gettime (CLOCK_MONOTONIC, &timing->blockWallStart);
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &timing->blockCpuStart);
}

void blockTimingEndBlock (BlockTiming* timing)
{
    struct timespec cpuEnd, wallEnd;
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    clock_gettime (CLOCK_MONOTONIC, &wallEnd);

    const double cpu = secondsBetween (&timing->blockCpuStart, &cpuEnd);

    if (cpu > timing->slowest)
    {
        timing->slowest = cpu;
        timing->slowestIndex = timing->blocks;
    }

    timing->blocksCpu += cpu;
    timing->blocksWall += secondsBetween (&timing->blockWallStart, &wallEnd);
    ++timing->blocks;
}

void blockTimingStopLoop (BlockTiming* timing)
{
    struct timespec loopEnd;
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &loopEnd);
    timing->loopCpu = secondsBetween (&timing->loopStart, &loopEnd);
}

static double realTimeFactor (double audioSeconds, double seconds)
{
    return audioSeconds / (seconds > 1.0e-9 ? seconds : 1.0e-9);
}

void blockTimingPrint (const BlockTiming* timing, FILE* stream, double sampleRate, int blockSize)
{
    const double audioSeconds = (double) timing->blocks * blockSize / sampleRate;
    const double mean = timing->blocks > 0 ? timing->blocksCpu / (double) timing->blocks : 0.0;

    fprintf (stream, "timing: %.3f s of audio at %.0f Hz in %ld blocks of %d samples\n", audioSeconds, sampleRate, timing->blocks, blockSize);
    fprintf (stream, "timing: CPU %.3f s in blocks (all threads), %.2fx real time\n", timing->blocksCpu, realTimeFactor (audioSeconds, timing->blocksCpu));
    fprintf (stream, "timing: wall clock %.3f s in blocks, %.2fx real time\n", timing->blocksWall, realTimeFactor (audioSeconds, timing->blocksWall));
    fprintf (stream, "timing: block CPU mean %.2f us, slowest %.2f us (block %ld), slowest/mean %.2f\n",
             mean * 1.0e6, timing->slowest * 1.0e6, timing->slowestIndex, mean > 0.0 ? timing->slowest / mean : 0.0);
    fprintf (stream, "timing: CPU %.3f s outside blocks (file I/O, threads working between blocks)\n", timing->loopCpu - timing->blocksCpu);
    fflush (stream);
}
