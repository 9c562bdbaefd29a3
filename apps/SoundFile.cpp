/*
 * Wraps a libsndfile handle for reading or writing one audio file. The two factories refuse
 * unsupported containers or format combinations before a SoundFile exists, and every open goes
 * through one process-wide mutex. read and write convert between JUCE's per-channel buffers and
 * libsndfile's interleaved frames, reusing one scratch vector resized on each call. The handle is
 * released once, by close or by the destructor.
 */
#include "apps/SoundFile.h"

#include <sndfile.h>

#include <mutex>

namespace
{
// A failed sf_open leaves its error in libsndfile's globals; the renderer
// opens files on several threads at once.
SNDFILE* openLocked (const juce::File& file, int mode, SF_INFO& info)
{
    // The function-local static mutex serializes every open, for reading and for writing, across
    // all threads.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard (lock);
    return sf_open (file.getFullPathName().toRawUTF8(), mode, &info);
}

int majorFormatOf (SoundFile::Format format)
{
    switch (format)
    {
        case SoundFile::Format::wav:
            return SF_FORMAT_WAV;
        case SoundFile::Format::aiff:
            return SF_FORMAT_AIFF;
        case SoundFile::Format::flac:
            return SF_FORMAT_FLAC;
    }

    return 0;
}

int subtypeOf (SoundFile::Encoding encoding)
{
    switch (encoding)
    {
        case SoundFile::Encoding::pcm16:
            return SF_FORMAT_PCM_16;
        case SoundFile::Encoding::pcm24:
            return SF_FORMAT_PCM_24;
        case SoundFile::Encoding::float32:
            return SF_FORMAT_FLOAT;
    }

    return 0;
}

// Reading goes by the container found in the file, not by its extension; WAVEX and RF64 count as
// WAV. Any other container libsndfile can open is refused.
bool isReadableFormat (int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_AIFF:
        case SF_FORMAT_FLAC:
            return true;
        default:
            return false;
    }
}
} // namespace

SoundFile::SoundFile (sf_private_tag* fileHandle, double rate, int channels, juce::int64 frames)
    : handle (fileHandle)
    , sampleRate (rate)
    , numChannels (channels)
    , length (frames)
{
}

SoundFile::~SoundFile() { close(); }

std::optional<SoundFile::Format> SoundFile::formatFor (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".wav")
        return Format::wav;

    if (extension == ".aif" || extension == ".aiff")
        return Format::aiff;

    if (extension == ".flac")
        return Format::flac;

    return std::nullopt;
}

std::unique_ptr<SoundFile> SoundFile::openForReading (const juce::File& file, juce::String& error)
{
    SF_INFO info {};
    auto* handle = openLocked (file, SFM_READ, info);

    // A file that opens but holds another container is closed before the failure returns, so its
    // handle is not left open.
    if (handle == nullptr || ! isReadableFormat (info.format))
    {
        if (handle != nullptr)
            sf_close (handle);

        error = file.getFullPathName() + " is not an audio file that can be read (WAV, AIFF or FLAC)";
        return nullptr;
    }

    return std::unique_ptr<SoundFile> (new SoundFile (handle, info.samplerate, info.channels, info.frames));
}

std::unique_ptr<SoundFile> SoundFile::create (const juce::File& file, Format format, Encoding encoding, double rate, int channels, juce::String& error)
{
    SF_INFO info {};
    // libsndfile takes an integer rate, so 44100.4 is stored as 44100, while the SoundFile keeps
    // the unrounded rate.
    info.samplerate = juce::roundToInt (rate);
    info.channels = channels;
    info.format = majorFormatOf (format) | subtypeOf (encoding);

    // Refuses combinations the container cannot hold before any file is created, for example FLAC
    // with float32 samples.
    if (sf_format_check (&info) == SF_FALSE)
    {
        error = "this output format cannot hold " + juce::String (info.samplerate) + " Hz " + juce::String (channels) + "-channel audio";
        return nullptr;
    }

    auto* handle = openLocked (file, SFM_WRITE, info);

    if (handle == nullptr)
    {
        error = "cannot write to " + file.getParentDirectory().getFullPathName();
        return nullptr;
    }

    // Without clipping an integer sample beyond full scale would wrap round
    // to the opposite sign; without the PEAK chunk's timestamp the same
    // render gives the same bytes.
    sf_command (handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command (handle, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

    // A new file reports length 0, and getLength does not grow as frames are written.
    return std::unique_ptr<SoundFile> (new SoundFile (handle, rate, channels, 0));
}

// The buffer needs at least numChannels channels and count samples. Unless exactly count frames
// arrive, for example at the end of the file, it returns false and leaves the buffer untouched.
bool SoundFile::read (juce::AudioBuffer<float>& buffer, int count)
{
    // Frame i's channel c sits at i * numChannels + c; for stereo, frame 3's second channel is
    // index 7.
    interleaved.resize ((size_t) (count * numChannels));

    if (sf_readf_float (handle, interleaved.data(), count) != count)
        return false;

    for (auto channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (auto i = 0; i < count; ++i)
            samples[i] = interleaved[(size_t) (i * numChannels + channel)];
    }

    return true;
}

bool SoundFile::write (const juce::AudioBuffer<float>& buffer, int count)
{
    interleaved.resize ((size_t) (count * numChannels));

    for (auto channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (auto i = 0; i < count; ++i)
            interleaved[(size_t) (i * numChannels + channel)] = samples[i];
    }

    // Succeeds only when libsndfile accepted every frame.
    return sf_writef_float (handle, interleaved.data(), count) == count;
}

// A second call returns true without touching libsndfile, so the destructor's close after an
// explicit one is harmless.
bool SoundFile::close()
{
    if (handle == nullptr)
        return true;

    const auto result = sf_close (handle);
    handle = nullptr;
    return result == 0;
}
