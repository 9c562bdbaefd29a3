#pragma once

#include <stdio.h>
#include <time.h>

// Times the processing calls of an offline render, the same way in every
// renderer so their figures compare: CPU time of the whole process (every
// thread, since processors may hand work to threads of their own) and wall
// clock around each block, and the process's CPU time over the whole render
// loop, whose remainder shows work done outside the blocks. Plain C, for the
// LV2 host; C++ includes it inside extern "C".
typedef struct BlockTiming
{
    struct timespec loopStart;
    struct timespec blockCpuStart;
    struct timespec blockWallStart;
    double loopCpu;
    double blocksCpu;
    double blocksWall;
    double slowest;
    long slowestIndex;
    long blocks;
    double* times;
    long capacity;
} BlockTiming;

// expectedBlocks: how many blocks the loop will time, so that the record of
// their times is made before it starts (more still fit).
void blockTimingStartLoop (BlockTiming* timing, long expectedBlocks);
void blockTimingBeginBlock (BlockTiming* timing);
void blockTimingEndBlock (BlockTiming* timing);
void blockTimingStopLoop (BlockTiming* timing);

// Lines starting "timing: ": the real-time factors, the mean and slowest
// block and their ratio, and the blocks that 99 % and 99.9 % of the blocks
// stay within, which the odd outside interruption does not move.
void blockTimingPrint (const BlockTiming* timing, FILE* stream, double sampleRate, int blockSize);
// Every block's CPU time in microseconds, one line per block, so that runs
// can be compared block by block. Returns 0 when the file cannot be written.
int blockTimingWriteTimes (const BlockTiming* timing, const char* path);

void blockTimingFree (BlockTiming* timing);
