/*
 * Renders recorded tracks through MordaxAudioProcessor offline, the way a host would drive it. run
 * loads an optional stored state and preset and checks every parameter set on the command line on
 * a throwaway processor before any file is touched, then makes one Job per input with its output
 * path. openJob vets each input and output pair and opens the reader; render builds a fresh
 * processor for that file, runs it block by block into a temporary file that replaces the output
 * only on success, and gathers peak, clipping and timing figures into the file's FileReport.
 * OrderedBatch spreads the jobs over worker threads and prints the reports in input order. The
 * exit status is 2 for a bad command line, 1 if any file failed and 0 otherwise.
 */
#include "apps/FileReport.h"
#include "apps/OrderedBatch.h"
#include "apps/RenderOptions.h"
#include "apps/RenderProgress.h"
#include "apps/SoundFile.h"
#include "apps/StoredState.h"
#include "engine/MordaxAudioProcessor.h"
#include "engine/PresetLibrary.h"

#include <juce_events/juce_events.h>

extern "C"
{
#include "apps/BlockTiming.h"
}

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace
{
juce::String errorLine (const juce::String& message)
{
    // Each error line carries the program's name and ends in a newline, whether printed at once or
    // kept in a file's report.
    return "mordyx-render: error: " + message + "\n";
}

void printError (const juce::String& message)
{
    std::cerr << errorLine (message) << std::flush;
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    // Equal paths match even when the file does not exist yet, where stat would fail for both.
    if (a == b)
        return true;

    struct stat statA, statB;
    return stat (a.getFullPathName().toRawUTF8(), &statA) == 0
           && stat (b.getFullPathName().toRawUTF8(), &statB) == 0
           && statA.st_dev == statB.st_dev
           && statA.st_ino == statB.st_ino;
}

// A preset named on the command line: a file when one is there, else a
// factory or user preset of that name.
std::optional<Preset> findPreset (const juce::String& nameOrFile, juce::String& error)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (nameOrFile);

    if (file.existsAsFile())
    {
        auto preset = PresetLibrary::readFile (file, error);

        // A preset file without a name of its own is named after the file, without its extension.
        if (preset.has_value() && preset->name.isEmpty())
            preset->name = file.getFileNameWithoutExtension();

        return preset;
    }

    const PresetLibrary library;

    // Reached only when no file of that name exists in the working folder.
    if (const auto entry = library.find (nameOrFile))
        return library.load (*entry, error);

    error = "no preset named \"" + nameOrFile + "\" and no such file (see --list-presets)";
    return std::nullopt;
}

void listPresets()
{
    const PresetLibrary library;
    auto userHeading = false;

    std::cout << "Factory presets:" << std::endl;

    // The user heading is printed once, just before the first entry that is not a factory preset.
    for (const auto& entry : library.entries())
    {
        if (! entry.factory && ! userHeading)
        {
            std::cout << "User presets, in " << library.userFolder.getFullPathName() << ":" << std::endl;
            userHeading = true;
        }

        // An entry in a group is shown as group/name.
        std::cout << "  " << (entry.group.isEmpty() ? entry.name : entry.group + "/" + entry.name);

        if (entry.error.isNotEmpty())
            std::cout << " (unreadable: " << entry.error << ")";

        std::cout << std::endl;
    }

    // Every entry was a factory preset, or there were none.
    if (! userHeading)
        std::cout << "No user presets in " << library.userFolder.getFullPathName() << std::endl;
}

// The stored state first, then the preset, then each parameter set as a host
// would, snapped to its interval; values outside a parameter's range are
// refused rather than clamped.
bool configure (MordaxAudioProcessor& processor, const juce::MemoryBlock& state, const std::optional<Preset>& preset, const RenderOptions& options, juce::String& error)
{
    // The order sets precedence: the stored state first, then the preset over it, then each
    // parameter named on the command line over both.
    if (! state.isEmpty())
        processor.setStateInformation (state.getData(), (int) state.getSize());

    if (preset.has_value())
        processor.applyPreset (*preset);

    for (const auto& [id, value] : options.parameters)
    {
        auto* parameter = processor.parameters.getParameter (id);
        const auto& range = parameter->getNormalisableRange();
        const auto isSwitch = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;

        // A switch accepts exactly 0 or 1; any other parameter accepts its range including both
        // ends, e.g. with a range of 0 to 10 the value 10 is taken and 10.5 refused.
        if (isSwitch ? (value != 0.0f && value != 1.0f) : (value < range.start || value > range.end))
        {
            error = RenderOptions::optionFor (id) + " " + juce::String (value) + " is out of range ("
                    + (isSwitch ? juce::String ("0 or 1") : juce::String (range.start) + " to " + juce::String (range.end)) + ")";
            return false;
        }

        // The plain value is converted to the parameter's 0 to 1 scale before it is set.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    return true;
}

struct Job
{
    juce::File input;
    juce::File output;
};

// Checks what can be checked before any sample is processed.
std::unique_ptr<SoundFile> openJob (const Job& job, const std::vector<Job>& jobs, const RenderOptions& options, juce::String& error)
{
    if (! job.input.existsAsFile())
    {
        error = "cannot read " + job.input.getFullPathName();
        return nullptr;
    }

    // The walk stops at this job itself: the output is compared with the inputs of every job up to
    // and including this one, and with the outputs of earlier jobs only, so two jobs sharing an
    // output are refused on the later of them.
    for (const auto& other : jobs)
    {
        if (sameFile (other.input, job.output))
        {
            error = "the output would overwrite the input " + other.input.getFullPathName();
            return nullptr;
        }

        if (&other == &job)
            break;

        if (sameFile (other.output, job.output))
        {
            error = job.output.getFullPathName() + " is already the output of " + other.input.getFullPathName();
            return nullptr;
        }
    }

    if (job.output.isDirectory())
    {
        error = job.output.getFullPathName() + " is a folder";
        return nullptr;
    }

    const auto format = SoundFile::formatFor (job.output);

    if (! format.has_value())
    {
        error = "cannot tell the output format of " + job.output.getFileName() + ": name it .wav, .aiff or .flac";
        return nullptr;
    }

    // FLAC holds integer samples only, so float32 encoding is refused before the input is opened.
    if (*format == SoundFile::Format::flac && options.encoding == SoundFile::Encoding::float32)
    {
        error = "FLAC cannot hold 32-bit float samples, choose --bits 16 or 24 for " + job.output.getFileName();
        return nullptr;
    }

    auto reader = SoundFile::openForReading (job.input, error);

    if (reader == nullptr)
        return nullptr;

    // Only one or two channels pass, the counts render builds its matching input and output layout
    // for.
    if (reader->getNumChannels() < 1 || reader->getNumChannels() > 2)
    {
        error = "only mono and stereo input can be rendered, " + job.input.getFileName() + " has " + juce::String (reader->getNumChannels()) + " channels";
        return nullptr;
    }

    if (reader->getSampleRate() <= 0.0)
    {
        error = job.input.getFullPathName() + " has no sample rate";
        return nullptr;
    }

    return reader;
}

juce::String describePeak (float peak)
{
    // Zero has no decibel value and is reported as silent; e.g. a peak of 0.5 shows as -6.0 dBFS.
    return peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak, -1000.0f), 1) + " dBFS" : juce::String ("-inf dBFS (silent)");
}

// Files rendered side by side each count their own thread's CPU time; the
// process's would hold the other files' as well.
double cpuSeconds (bool ownThread)
{
    timespec now {};
    // The thread's clock when files render side by side, else the whole process's.
    clock_gettime (ownThread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// The "timing: " lines, kept for the file's report.
juce::String timingLines (const BlockTiming& timing, double sampleRate, int blockSize)
{
    char* text = nullptr;
    size_t size = 0;
    // A memory stream turns what blockTimingPrint writes to a FILE into text; the buffer and size
    // are only final after fclose, and the buffer is freed once copied. If the stream cannot be
    // opened, the lines are left empty.
    auto* stream = open_memstream (&text, &size);

    if (stream == nullptr)
        return {};

    blockTimingPrint (&timing, stream, sampleRate, blockSize);
    std::fclose (stream);
    const auto lines = juce::String::fromUTF8 (text, (int) size);
    std::free (text);
    return lines;
}

bool render (const Job& job, SoundFile& reader, const juce::MemoryBlock& state, const std::optional<Preset>& preset, const RenderOptions& options,
             bool ownThreadTime, FileReport& report, OrderedBatch::Position& progress, juce::String& error)
{
    const auto numChannels = reader.getNumChannels();
    const auto sampleRate = reader.getSampleRate();
    const auto length = reader.getLength();

    // A processor of its own for each file, so nothing carries over between files or between
    // worker threads.
    MordaxAudioProcessor processor;

    // Repeats on this processor the configuration run already checked on its own processor.
    if (! configure (processor, state, preset, options, error))
        return false;

    // The same channel set in and out, so the output has the input's channel count.
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! processor.setBusesLayout (layout))
    {
        error = "the processor refused a " + juce::String (numChannels) + "-channel layout";
        return false;
    }

    // The temporary file sits beside the output; on any return before
    // overwriteTargetFileWithTemporary the TemporaryFile deletes it, and the output stays as it
    // was.
    juce::TemporaryFile temporary (job.output);
    // formatFor has a value here, since openJob refused outputs without one.
    const auto writer = SoundFile::create (temporary.getFile(), *SoundFile::formatFor (job.output), options.encoding, sampleRate, numChannels, error);

    if (writer == nullptr)
        return false;

    const auto blockSize = options.blockSize;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto cpuStart = cpuSeconds (ownThreadTime);

    // Every convolution plays its blend for the stored settings from the first
    // input sample on, without a crossfade, and a tenth of a second of unwritten
    // silence lets the output level come up and the tone stack catch up.
    processor.installPendingBlends();

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    // Pre-roll blocks of silence are processed but neither timed nor written, e.g. at 44100 Hz
    // with 512-sample blocks: 4410 / 512 = 8.6, so 9 blocks.
    for (auto preRoll = 0; preRoll < juce::jmax (1, (int) std::ceil (0.1 * sampleRate / blockSize)); ++preRoll)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    juce::int64 overFullScale = 0;
    auto peak = 0.0f;
    BlockTiming timing;
    // Rounded up so a short last block counts, e.g. 1000 samples in 256-sample blocks make 4
    // blocks.
    blockTimingStartLoop (&timing, (long) ((length + blockSize - 1) / blockSize));
    const juce::ScopeGuard freeTiming { [&timing]
                                        { blockTimingFree (&timing); } };

    for (juce::int64 position = 0; position < length; position += blockSize)
    {
        // Only the last block can be short: 1000 samples in 256-sample blocks leave 232 for it.
        const auto count = (int) juce::jmin ((juce::int64) blockSize, length - position);

        // Cleared so that past a short read the buffer holds silence, not the previous block's
        // samples.
        buffer.clear();

        if (! reader.read (buffer, count))
        {
            error = "reading " + job.input.getFullPathName() + " failed";
            return false;
        }

        blockTimingBeginBlock (&timing);
        processor.processBlock (buffer, midi);
        blockTimingEndBlock (&timing);

        for (auto channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            for (auto i = 0; i < count; ++i)
            {
                // Only the count samples actually read are measured; full scale is a magnitude of
                // 1.0.
                const auto magnitude = std::abs (samples[i]);
                peak = juce::jmax (peak, magnitude);
                overFullScale += magnitude > 1.0f ? 1 : 0;
            }
        }

        if (! writer->write (buffer, count))
        {
            error = "writing " + temporary.getFile().getFullPathName() + " failed";
            return false;
        }

        // Stored to the atomic the calling thread reads for the progress line.
        progress.done = position + count;
    }

    blockTimingStopLoop (&timing);
    // Measured from before installing the blends and the pre-roll, so the CPU time includes both.
    const auto cpuTime = cpuSeconds (ownThreadTime) - cpuStart;

    if (! writer->close() || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + job.output.getFullPathName();
        return false;
    }

    const auto isFloat = options.encoding == SoundFile::Encoding::float32;
    // The real-time factor divides audio seconds by CPU seconds, e.g. 10 s rendered in 0.5 s is
    // 20.0x; the floor of a microsecond keeps a near-zero CPU time from dividing by zero.
    const auto audioSeconds = (double) length / sampleRate;
    report.addToOutput ("rendered " + job.output.getFileName() + ": " + juce::String (audioSeconds, 2) + " s of audio in "
                        + juce::String (cpuTime, 2) + " s of CPU time, "
                        + juce::String (audioSeconds / juce::jmax (cpuTime, 1.0e-6), 1) + "x real time; peak " + describePeak (peak) + ", "
                        + juce::String (overFullScale) + (isFloat ? " samples above full scale" : " samples clipped") + "\n");

    if (options.timing)
        report.addToOutput (timingLines (timing, sampleRate, blockSize));

    if (options.blockTimesFile != juce::File() && ! blockTimingWriteTimes (&timing, options.blockTimesFile.getFullPathName().toRawUTF8()))
        report.addToErrors ("mordyx-render: cannot write " + options.blockTimesFile.getFullPathName() + "\n");

    // Float output keeps samples above 1.0, so only integer encodings warn of clipping.
    if (overFullScale > 0 && ! isFloat)
        report.addToErrors ("mordyx-render: warning: " + juce::String (overFullScale) + " samples clipped in " + job.output.getFileName()
                            + ", lower --out-level\n");

    return true;
}

int run (const RenderOptions& options)
{
    juce::MemoryBlock state;
    juce::String error;

    if (options.stateFile != juce::File() && ! StoredState::load (options.stateFile, state, error))
    {
        printError (error);
        return 1;
    }

    std::optional<Preset> preset;

    if (options.preset.isNotEmpty())
    {
        preset = findPreset (options.preset, error);

        if (! preset.has_value())
        {
            printError (error);
            return 1;
        }
    }

    // Configured once up front, so a bad preset or parameter value is refused before any file is
    // opened; the same processor gives the blob for the state file saved below.
    MordaxAudioProcessor configured;

    if (! configure (configured, state, preset, options, error))
    {
        printError (error);
        return 1;
    }

    if (options.isBatch() && ! options.outputFolder.isDirectory())
    {
        printError (options.outputFolder.getFullPathName() + " is not a folder");
        return 1;
    }

    std::vector<Job> jobs;

    // In a batch each output takes its input's file name inside the output folder; a single render
    // writes to the one output given.
    for (const auto& input : options.inputs)
        jobs.push_back ({ input, options.isBatch() ? options.outputFolder.getChildFile (input.getFileName()) : options.output });

    // A single render that cannot even start leaves every file as it was.
    std::unique_ptr<SoundFile> firstReader;

    // A single render's job is vetted and opened before the state file is saved, so a job that
    // cannot start leaves that file unwritten too.
    if (! options.isBatch() && ! jobs.empty())
    {
        firstReader = openJob (jobs.front(), jobs, options, error);

        if (firstReader == nullptr)
        {
            printError (error);
            return 1;
        }
    }

    if (options.saveStateFile != juce::File())
    {
        juce::MemoryBlock blob;
        configured.getStateInformation (blob);

        if (! StoredState::save (options.saveStateFile, blob))
        {
            printError ("cannot write the state file " + options.saveStateFile.getFullPathName());
            return 1;
        }
    }

    // The timing figures count the whole process's CPU time and want the
    // cores to themselves, so a timed batch renders one file at a time.
    const auto numWorkers = juce::jmin (options.timing ? 1 : options.jobs, (int) jobs.size());
    juce::StringArray names;

    for (const auto& job : jobs)
        names.add (job.input.getFileName());

    const auto renderOne = [&] (size_t index, FileReport& report, OrderedBatch::Position& progress)
    {
        const auto& job = jobs[index];
        juce::String jobError;
        // The reader opened up front is reused for the first file and moved out once; every other
        // file is opened here, on its worker thread.
        auto reader = index == 0 && firstReader != nullptr ? std::move (firstReader) : openJob (job, jobs, options, jobError);

        if (reader != nullptr)
        {
            progress.total = reader->getLength();

            // More than one worker selects each thread's own CPU clock for the timing figures.
            if (render (job, *reader, state, preset, options, numWorkers > 1, report, progress, jobError))
                return true;
        }

        // The error goes into the report, so it is printed in input order with the other files'
        // output.
        report.addToErrors (errorLine (jobError));
        return false;
    };

    RenderProgress progressLine ((int) jobs.size());
    const auto failures = OrderedBatch::run (names, numWorkers, renderOne, progressLine);

    // The count of failures is printed only when there was more than one file.
    if (failures > 0 && jobs.size() > 1)
        printError (juce::String (failures) + " of " + juce::String ((int) jobs.size()) + " files failed");

    return failures > 0 ? 1 : 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (auto i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = RenderOptions::parse (arguments, error);

    // A bad command line exits with 2, setting it apart from a failed render's 1.
    if (! options.has_value())
    {
        printError (error);
        return 2;
    }

    if (options->action == RenderOptions::Action::showHelp)
    {
        std::cout << RenderOptions::help() << std::endl;
        return 0;
    }

    if (options->action == RenderOptions::Action::showVersion)
    {
        std::cout << "mordyx-render " << MORDYX_VERSION << std::endl;
        return 0;
    }

    // The parameter tree runs a timer, which needs a message manager.
    const juce::ScopedJuceInitialiser_GUI juceSystem;

    if (options->action == RenderOptions::Action::listPresets)
    {
        listPresets();
        return 0;
    }

    return run (*options);
}
