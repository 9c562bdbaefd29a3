/*
 * Measures an offline render loop. StartLoop clears the record, reserves a slot per expected block
 * and reads the process CPU clock. Each block is bracketed by BeginBlock and EndBlock, which add
 * its CPU and wall time to running sums, track the slowest block and store its CPU time. StopLoop
 * closes the loop's CPU interval, the print and write functions only read the record, and Free
 * releases the per-block array.
 */
#include "BlockTiming.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

static double secondsBetween (const struct timespec* from, const struct timespec* to)
{
    return (double) (to->tv_sec - from->tv_sec) + 1.0e-9 * (double) (to->tv_nsec - from->tv_nsec);
}

void blockTimingStartLoop (BlockTiming* timing, long expectedBlocks)
{
    memset (timing, 0, sizeof *timing);
    timing->slowestIndex = -1;

    // Room for every block, its pages touched now: growing the array during
    // the loop would leave the next block a cold cache, at the same block in
    // every run.
    if (expectedBlocks > 0)
    {
        timing->times = malloc ((size_t) expectedBlocks * sizeof *timing->times);

        if (timing->times != NULL)
        {
            memset (timing->times, 0, (size_t) expectedBlocks * sizeof *timing->times);
            timing->capacity = expectedBlocks;
        }
    }

    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &timing->loopStart);
}

void blockTimingBeginBlock (BlockTiming* timing)
{
    // The wall clock is read first here and last in EndBlock, so the CPU interval sits inside the
    // wall interval and the wall clock reads do not count as CPU time.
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

    // Kept for the percentiles; the array grows outside the timed part, and
    // only by doubling.
    if (timing->blocks == timing->capacity)
    {
        // With nothing reserved the array starts at 4096 slots, then doubles. A failed realloc
        // keeps the old array and leaves this time unstored, while the sums and the count still
        // include the block.
        const long capacity = timing->capacity == 0 ? 4096 : 2 * timing->capacity;
        double* grown = realloc (timing->times, (size_t) capacity * sizeof *grown);

        if (grown != NULL)
        {
            timing->times = grown;
            timing->capacity = capacity;
        }
    }

    // blocks can pass capacity only after a failed growth, so readers use the smaller of the two.
    if (timing->blocks < timing->capacity)
        timing->times[timing->blocks] = cpu;

    timing->blocksCpu += cpu;
    timing->blocksWall += secondsBetween (&timing->blockWallStart, &wallEnd);
    ++timing->blocks;
}

void blockTimingStopLoop (BlockTiming* timing)
{
    struct timespec loopEnd;
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &loopEnd);
    // Covers everything since StartLoop, so loopCpu minus blocksCpu is the CPU time spent outside
    // the timed blocks.
    timing->loopCpu = secondsBetween (&timing->loopStart, &loopEnd);
}

static int compareTimes (const void* a, const void* b)
{
    const double x = *(const double*) a;
    const double y = *(const double*) b;
    // Yields -1, 0 or 1 by comparison, whereas subtracting the doubles and converting to int would
    // turn differences below one into 0.
    return (x > y) - (x < y);
}

// The time within which the given share of the blocks stayed (nearest rank).
static double percentile (const double* sorted, long count, double share)
{
    if (count == 0)
        return 0.0;

    // Nearest rank: with 50 blocks, 0.99 gives ceil(49.5) = 50, the slowest block. With 10 blocks
    // it gives ceil(9.9) = 10. The clamp keeps the rank within 1 to count.
    long rank = (long) ceil (share * (double) count);
    rank = rank < 1 ? 1 : (rank > count ? count : rank);
    return sorted[rank - 1];
}

static double realTimeFactor (double audioSeconds, double seconds)
{
    // The one-nanosecond floor keeps a zero time from dividing by zero. For example, 10 s of audio
    // in 0.5 s gives 20x.
    return audioSeconds / (seconds > 1.0e-9 ? seconds : 1.0e-9);
}

void blockTimingPrint (const BlockTiming* timing, FILE* stream, double sampleRate, int blockSize)
{
    // Counts whole blocks, including the padding of the last one: 1000 blocks of 512 samples at
    // 48000 Hz give 10.667 s.
    const double audioSeconds = (double) timing->blocks * blockSize / sampleRate;
    const double mean = timing->blocks > 0 ? timing->blocksCpu / (double) timing->blocks : 0.0;

    fprintf (stream, "timing: %.3f s of audio at %.0f Hz in %ld blocks of %d samples\n", audioSeconds, sampleRate, timing->blocks, blockSize);
    fprintf (stream, "timing: CPU %.3f s in blocks (all threads), %.2fx real time\n", timing->blocksCpu, realTimeFactor (audioSeconds, timing->blocksCpu));
    fprintf (stream, "timing: wall clock %.3f s in blocks, %.2fx real time\n", timing->blocksWall, realTimeFactor (audioSeconds, timing->blocksWall));
    fprintf (stream, "timing: block CPU mean %.2f us, slowest %.2f us (block %ld), slowest/mean %.2f\n",
             mean * 1.0e6, timing->slowest * 1.0e6, timing->slowestIndex, mean > 0.0 ? timing->slowest / mean : 0.0);
    const long kept = timing->blocks < timing->capacity ? timing->blocks : timing->capacity;
    // The sort works on a copy so that times stays in block order for blockTimingWriteTimes. If
    // the copy cannot be allocated, the percentile line is left out.
    double* sorted = kept > 0 ? malloc ((size_t) kept * sizeof *sorted) : NULL;

    if (sorted != NULL)
    {
        memcpy (sorted, timing->times, (size_t) kept * sizeof *sorted);
        qsort (sorted, (size_t) kept, sizeof *sorted, compareTimes);
        const double p99 = percentile (sorted, kept, 0.99);
        const double p999 = percentile (sorted, kept, 0.999);
        fprintf (stream, "timing: block CPU 99%% within %.2f us (%.2f x mean), 99.9%% within %.2f us (%.2f x mean)\n",
                 p99 * 1.0e6, mean > 0.0 ? p99 / mean : 0.0, p999 * 1.0e6, mean > 0.0 ? p999 / mean : 0.0);
        free (sorted);
    }

    fprintf (stream, "timing: CPU %.3f s outside blocks (file I/O, threads working between blocks)\n", timing->loopCpu - timing->blocksCpu);
    fflush (stream);
}

int blockTimingWriteTimes (const BlockTiming* timing, const char* path)
{
    FILE* file = fopen (path, "w");

    if (file == NULL)
        return 0;

    const long kept = timing->blocks < timing->capacity ? timing->blocks : timing->capacity;

    for (long i = 0; i < kept; ++i)
        fprintf (file, "%.3f\n", timing->times[i] * 1.0e6);

    // Write errors held in the stream's buffer surface at fclose, so success is reported only when
    // it succeeds.
    return fclose (file) == 0;
}

void blockTimingFree (BlockTiming* timing)
{
    free (timing->times);
    timing->times = NULL;
    timing->capacity = 0;
}
