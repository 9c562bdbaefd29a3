/*
 * Implements the host side of URID mapping and of the LV2 worker, both on one thread. URIs live in
 * a growing table in which the index plus one is the URID. The worker keeps byte queues of
 * size-prefixed messages, which scheduleWork and respond append to, and finishRunCycle drains them
 * after each run(), handing requests to work() and responses to work_response().
 */
#include "Lv2Features.h"

#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

enum
{
    maximumWorkRounds = 16
};

LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    UridTable* table = handle;

    // A linear search, so mapping the same URI twice returns the same URID. URIDs start at 1,
    // leaving 0 as the failure value.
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

const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const UridTable* table = handle;
    // URID 0 and numbers never handed out give NULL.
    return urid >= 1 && urid <= table->count ? table->uris[urid - 1] : NULL;
}

void freeUridTable (UridTable* table)
{
    for (uint32_t i = 0; i < table->count; ++i)
        free (table->uris[i]);

    free (table->uris);
}

static bool queueMessage (MessageQueue* queue, uint32_t size, const void* data)
{
    // Each message is stored as its size in four bytes followed by its data. The buffer grows from
    // 4096 by doubling until it fits: 4000 bytes used plus a 200-byte message needs 4204 and gets
    // 8192. On failure the queue is unchanged.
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

LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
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
    // The messages move to spare and queue is emptied, so whatever a callback queues meanwhile
    // lands in queue and can grow it without moving the bytes being read.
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
    // work_response is optional, and responses to a plug-in without it are dropped.
    if (worker->interface->work_response != NULL)
        worker->interface->work_response (worker->plugin, size, data);
}

void finishRunCycle (Worker* worker)
{
    // Without a usable worker interface, neither the queues nor end_run are touched.
    if (worker->interface == NULL)
        return;

    // A response may schedule more work; a plug-in that keeps doing so is cut
    // off after a few rounds and carries on next block.
    for (int round = 0; round < maximumWorkRounds && (worker->requests.used > 0 || worker->responses.used > 0); ++round)
    {
        // Requests are worked before responses are delivered, so a response produced by this
        // round's work arrives in the same round. Requests made by responses wait for the next
        // round, up to maximumWorkRounds.
        drainQueue (&worker->requests, &worker->inWork, deliverRequest, worker);
        drainQueue (&worker->responses, &worker->inDelivery, deliverResponse, worker);
    }

    if (worker->interface->end_run != NULL)
        worker->interface->end_run (worker->plugin);
}

void freeWorker (Worker* worker)
{
    free (worker->requests.bytes);
    free (worker->inWork.bytes);
    free (worker->responses.bytes);
    free (worker->inDelivery.bytes);
}
