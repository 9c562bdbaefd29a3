// The host features mordyx-lv2-render gives a plug-in: URIs mapped to numbers
// (for the plug-in and for the host alike) and a worker run synchronously.

#pragma once

#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <stddef.h>
#include <stdint.h>

typedef struct
{
    char** uris;
    uint32_t count;
    uint32_t capacity;
} UridTable;

LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);
const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid);
void freeUridTable (UridTable* table);

// What run() schedules is worked on after run() returns, and the responses
// are delivered straight after.

typedef struct
{
    uint8_t* bytes;
    size_t used;
    size_t capacity;
} MessageQueue;

typedef struct
{
    LV2_Handle plugin;
    const LV2_Worker_Interface* interface;
    MessageQueue requests;
    MessageQueue inWork;
    MessageQueue responses;
    MessageQueue inDelivery;
} Worker;

LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data);

// Works on what the last run() scheduled and delivers the responses.
void finishRunCycle (Worker* worker);
void freeWorker (Worker* worker);
