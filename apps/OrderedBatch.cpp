#include "apps/OrderedBatch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
// Often enough for the progress line to move smoothly, seldom enough to cost
// nothing next to a render.
constexpr std::chrono::milliseconds progressInterval { 100 };

struct Slot
{
    OrderedBatch::Position position;
    FileReport report;
    bool rendered = false;
    bool finished = false; // with report and rendered, under the batch's lock
};
} // namespace

int OrderedBatch::run (const juce::StringArray& names, int numWorkers, const Task& task, RenderProgress& progress)
{
    const auto count = (std::size_t) names.size();
    std::vector<Slot> slots (count);
    std::atomic<std::size_t> next { 0 };
    std::mutex lock;
    std::condition_variable finishedOne;

    const auto work = [&]
    {
        for (auto index = next++; index < count; index = next++)
        {
            FileReport report;
            const auto rendered = task (index, report, slots[index].position);

            const std::lock_guard<std::mutex> guard (lock);
            slots[index].report = std::move (report);
            slots[index].rendered = rendered;
            slots[index].finished = true;
            finishedOne.notify_one();
        }
    };

    std::vector<std::thread> workers;

    // A system out of threads still renders the batch, with fewer workers or
    // on this thread alone.
    try
    {
        for (auto i = 0; i < juce::jmin (numWorkers, names.size()); ++i)
            workers.emplace_back (work);
    }
    catch (const std::system_error&)
    {
    }

    if (workers.empty())
        work();

    auto failures = 0;

    for (std::size_t index = 0; index < count; ++index)
    {
        auto& slot = slots[index];

        for (;;)
        {
            {
                std::unique_lock<std::mutex> guard (lock);

                if (finishedOne.wait_for (guard, progressInterval, [&slot]
                                          { return slot.finished; }))
                    break;
            }

            progress.show ((int) index, names[(int) index], slot.position.done, slot.position.total);
        }

        progress.clear();
        slot.report.print();
        failures += slot.rendered ? 0 : 1;
    }

    for (auto& worker : workers)
        worker.join();

    return failures;
}
