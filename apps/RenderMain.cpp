#include "apps/RenderOptions.h"
#include "engine/MordaxAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "mordyx-render: error: " << message << std::endl;
    return 1;
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    struct stat statA, statB;
    return stat (a.getFullPathName().toRawUTF8(), &statA) == 0
           && stat (b.getFullPathName().toRawUTF8(), &statB) == 0
           && statA.st_dev == statB.st_dev
           && statA.st_ino == statB.st_ino;
}

// Sets each parameter as a host would, snapped to its interval; values
// outside a parameter's range are refused rather than clamped.
bool applyParameters (MordaxAudioProcessor& processor, const RenderOptions& options, juce::String& error)
{
    for (const auto& [id, value] : options.parameters)
    {
        auto* parameter = processor.parameters.getParameter (id);
        const auto& range = parameter->getNormalisableRange();

        if (id == "ir-on" ? (value != 0.0f && value != 1.0f) : (value < range.start || value > range.end))
        {
            error = "--" + id + " " + juce::String (value) + " is out of range ("
                    + (id == "ir-on" ? juce::String ("0 or 1") : juce::String (range.start) + " to " + juce::String (range.end)) + ")";
            return false;
        }

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    return true;
}

class Progress
{
public:
    explicit Progress (juce::int64 totalSamples)
        : total (totalSamples)
        , shown (isatty (STDERR_FILENO) != 0)
    {
    }

    void update (juce::int64 done)
    {
        if (! shown || total <= 0)
            return;

        const auto percent = (int) (100 * done / total);

        if (percent != lastPercent)
        {
            lastPercent = percent;
            std::cerr << "\rrendering " << percent << " %" << std::flush;
        }
    }

    void finish()
    {
        if (shown && lastPercent >= 0)
            std::cerr << "\r              \r" << std::flush;
    }

private:
    juce::int64 total;
    bool shown;
    int lastPercent = -1;
};

int render (const RenderOptions& options)
{
    if (! options.input.existsAsFile())
        return fail ("cannot read " + options.input.getFullPathName());

    if (sameFile (options.input, options.output))
        return fail ("the output would overwrite the input " + options.input.getFullPathName());

    if (options.output.isDirectory())
        return fail (options.output.getFullPathName() + " is a folder");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr)
        return fail (options.input.getFullPathName() + " is not an audio file that can be read");

    const auto numChannels = (int) reader->numChannels;
    const auto sampleRate = reader->sampleRate;
    const auto length = reader->lengthInSamples;

    if (numChannels < 1 || numChannels > 2)
        return fail ("only mono and stereo input can be rendered, " + options.input.getFileName() + " has " + juce::String (numChannels) + " channels");

    if (sampleRate <= 0.0)
        return fail (options.input.getFullPathName() + " has no sample rate");

    MordaxAudioProcessor processor;
    juce::String error;

    if (! applyParameters (processor, options, error))
        return fail (error);

    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! processor.setBusesLayout (layout))
        return fail ("the processor refused a " + juce::String (numChannels) + "-channel layout");

    juce::TemporaryFile temporary (options.output);
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (auto stream = temporary.getFile().createOutputStream())
    {
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 24, {}, 0));

        if (writer != nullptr)
            stream.release();
    }

    if (writer == nullptr)
        return fail ("cannot write to " + options.output.getParentDirectory().getFullPathName());

    const auto blockSize = options.blockSize;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto cpuStart = std::clock();

    // Everything JUCE's convolutions would load in the background is in place
    // before the first input sample, and a tenth of a second of unwritten
    // silence lets the output level come up and the tone stack catch up.
    processor.finishImpulseResponseLoads();

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (auto preRoll = 0; preRoll < juce::jmax (1, (int) std::ceil (0.1 * sampleRate / blockSize)); ++preRoll)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    Progress progress (length);
    juce::int64 clipped = 0;

    for (juce::int64 position = 0; position < length; position += blockSize)
    {
        const auto count = (int) juce::jmin ((juce::int64) blockSize, length - position);

        buffer.clear();
        reader->read (&buffer, 0, count, position, true, true);
        processor.processBlock (buffer, midi);

        for (auto channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            for (auto i = 0; i < count; ++i)
                clipped += std::abs (samples[i]) > 1.0f ? 1 : 0;
        }

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, count))
            return fail ("writing " + temporary.getFile().getFullPathName() + " failed");

        progress.update (position + count);
    }

    const auto cpuSeconds = (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;
    progress.finish();

    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot write " + options.output.getFullPathName());

    const auto audioSeconds = (double) length / sampleRate;
    std::cout << "rendered " << juce::String (audioSeconds, 2) << " s of audio in "
              << juce::String (cpuSeconds, 2) << " s of CPU time, "
              << juce::String (audioSeconds / juce::jmax (cpuSeconds, 1.0e-6), 1) << "x real time" << std::endl;

    if (clipped > 0)
        std::cerr << "mordyx-render: warning: " << clipped << " samples clipped in the 24-bit output" << std::endl;

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (auto i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = RenderOptions::parse (arguments, error);

    if (! options.has_value())
    {
        std::cerr << "mordyx-render: error: " << error << std::endl;
        return 2;
    }

    // The parameter tree runs a timer, which needs a message manager.
    const juce::ScopedJuceInitialiser_GUI juceSystem;
    return render (*options);
}
