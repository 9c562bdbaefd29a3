#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>
#include <vector>

struct sf_private_tag;

// An audio file read or written through libsndfile, which brings the FLAC
// codec that JUCE is built without here. Samples are floats at full scale 1.
class SoundFile
{
public:
    enum class Format
    {
        wav,
        aiff,
        flac
    };

    enum class Encoding
    {
        pcm16,
        pcm24,
        float32
    };

    ~SoundFile();

    // The format a file name asks for, by its extension (case ignored).
    static std::optional<Format> formatFor (const juce::File& file);

    // Opens a WAV, AIFF or FLAC file, whatever its extension; on failure
    // returns nothing and sets error to one line.
    static std::unique_ptr<SoundFile> openForReading (const juce::File& file, juce::String& error);

    // Creates the file; samples beyond full scale are clipped in the integer
    // encodings and kept in the float one.
    static std::unique_ptr<SoundFile> create (const juce::File& file, Format format, Encoding encoding, double sampleRate, int numChannels, juce::String& error);

    double getSampleRate() const { return sampleRate; }
    int getNumChannels() const { return numChannels; }
    juce::int64 getLength() const { return length; }

    // Reads the next count frames into the buffer's first count samples.
    bool read (juce::AudioBuffer<float>& buffer, int count);
    bool write (const juce::AudioBuffer<float>& buffer, int count);

    // Finishes the file; false when its last bytes could not be written.
    bool close();

private:
    SoundFile (sf_private_tag* handle, double sampleRate, int numChannels, juce::int64 length);

    sf_private_tag* handle;
    double sampleRate;
    int numChannels;
    juce::int64 length;
    std::vector<float> interleaved;

    JUCE_DECLARE_NON_COPYABLE (SoundFile)
};
