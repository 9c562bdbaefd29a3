/*
 * Loads embedded and generated WAV data through loadDataToBuffer into an OndrixBuffer and checks
 * the result. The four embedded responses must come out at the right length at each processing
 * rate. A same-rate load must copy every sample, and unreadable bytes must leave the target's size
 * and contents as they were.
 */
#include "dsp/OndrixBuffer.h"
#include "dsp/TestWav.h"

#include <MordyxImpulses.h>
#include <gtest/gtest.h>

namespace
{
struct RateCase
{
    // The rate the data is converted to; the two lengths are what the cabinet and preamp responses
    // must have at that rate.
    double sampleRate;
    int cabinetLength;
    int preampLength;
};

class LoadDataToBufferAtRate : public testing::TestWithParam<RateCase>
{
};

int loadedLength (const char* data, int size, double sampleRate)
{
    juce::WavAudioFormat format;
    OndrixBuffer buffer (1, 1024);
    // The load replaces the 1 × 1024 starting shape, so the length read back is the converted one.
    loadDataToBuffer (data, (size_t) size, buffer, sampleRate, format);
    EXPECT_EQ (buffer.getNumChannels(), 1);
    return buffer.getNumSamples();
}
} // namespace

TEST_P (LoadDataToBufferAtRate, EmbeddedResponsesConvertToTheProcessingRate)
{
    const auto [sampleRate, cabinetLength, preampLength] = GetParam();

    EXPECT_EQ (loadedLength (MordyxImpulses::cabinetIrA_wav, MordyxImpulses::cabinetIrA_wavSize, sampleRate), cabinetLength);
    EXPECT_EQ (loadedLength (MordyxImpulses::cabinetIrB_wav, MordyxImpulses::cabinetIrB_wavSize, sampleRate), cabinetLength);
    EXPECT_EQ (loadedLength (MordyxImpulses::preampInIrA_wav, MordyxImpulses::preampInIrA_wavSize, sampleRate), preampLength);
    EXPECT_EQ (loadedLength (MordyxImpulses::preampOutIrC_wav, MordyxImpulses::preampOutIrC_wavSize, sampleRate), preampLength);
}

// Lengths scale with the rate: 11025 and 2205 samples at 44.1 kHz, 12000 and 2400 at 48 kHz. At
// 22.05 kHz the half samples of 5512.5 and 1102.5 are dropped.
INSTANTIATE_TEST_SUITE_P (ShippedRates,
                          LoadDataToBufferAtRate,
                          testing::Values (RateCase { 44100.0, 11025, 2205 },
                                           RateCase { 48000.0, 12000, 2400 },
                                           RateCase { 88200.0, 22050, 4410 },
                                           RateCase { 96000.0, 24000, 4800 },
                                           RateCase { 22050.0, 5512, 1102 }));

TEST (LoadDataToBuffer, SameRateCopiesEverySample)
{
    // Neighbours differ widely, so any shift or interpolation shows; the
    // tolerance only covers 16-bit quantisation.
    const std::vector<float> samples { 0.5f, -0.25f, 0.125f, 0.0f, -1.0f, 0.75f };
    const auto wav = makeWav ({ samples }, 44100.0, 16);

    juce::WavAudioFormat format;
    OndrixBuffer buffer (1, 1024);
    loadDataToBuffer (wav.getData(), wav.getSize(), buffer, 44100.0, format);

    ASSERT_EQ (buffer.getNumSamples(), (int) samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR (buffer.getSample (0, (int) i), samples[i], 1.0e-4f) << "sample " << i;
}

TEST (LoadDataToBuffer, UnreadableBytesLeaveTheTargetUnchanged)
{
    const auto wav = makeWav ({ { 0.5f, 0.25f, 0.125f, 0.0625f } }, 44100.0, 16);
    const std::string garbage = "definitely not a RIFF file";

    struct Case
    {
        const char* name;
        const void* data;
        size_t size;
    };

    // The empty case passes a real pointer with size 0, and the truncated case keeps only the
    // first 20 bytes of a valid file.
    const Case cases[] {
        { "garbage", garbage.data(), garbage.size() },
        { "nothing", garbage.data(), 0 },
        { "truncated header", wav.getData(), 20 },
    };

    for (const auto& c : cases)
    {
        juce::WavAudioFormat format;
        OndrixBuffer target (2, 16);
        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < 16; ++i)
                target.setSample (channel, i, (float) (channel * 100 + i));

        loadDataToBuffer (c.data, c.size, target, 48000.0, format);

        ASSERT_EQ (target.getNumChannels(), 2) << c.name;
        ASSERT_EQ (target.getNumSamples(), 16) << c.name;
        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < 16; ++i)
                EXPECT_EQ (target.getSample (channel, i), (float) (channel * 100 + i)) << c.name;
    }
}
