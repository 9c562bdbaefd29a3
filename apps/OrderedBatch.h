#pragma once

#include "apps/FileReport.h"
#include "apps/RenderProgress.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <functional>

// Renders a batch's files on worker threads, each worker taking the next file
// as soon as it is free, while the calling thread prints every file's report
// in the inputs' order: a file that finishes early waits for all the earlier
// ones, so the output reads as a render of one file at a time does.
class OrderedBatch
{
public:
    // How far a worker has come with its file, for the progress line.
    struct Position
    {
        std::atomic<juce::int64> done { 0 };
        std::atomic<juce::int64> total { 0 };
    };

    // Renders the file at index on a worker thread; returns whether it was
    // rendered.
    using Task = std::function<bool (std::size_t index, FileReport& report, Position& position)>;

    // Returns once every file is done and reported, with the number that
    // failed.
    static int run (const juce::StringArray& names, int numWorkers, const Task& task, RenderProgress& progress);
};
