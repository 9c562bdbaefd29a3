/*
 * Restores the given bytes, checks each normalised parameter value, then saves, restores that save
 * and saves again. It returns text for the first failure, or an empty string.
 */
#include "fuzz/StateChecks.h"

#include <cmath>

std::string checkStateAfterRestoring (MordaxAudioProcessor& processor, const void* data, int size)
{
    processor.setStateInformation (data, size);

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();

        // isfinite is tested first because NaN fails every comparison, so neither bound check
        // alone would catch it.
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return "parameter " + parameter->getName (64).toStdString() + " holds " + std::to_string (value);
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Arbitrary input need not reproduce itself, so the comparison is between two saves on either
    // side of this restore.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    processor.getStateInformation (savedAgain);

    // The text after the blobs' binary header.
    const auto text = [] (const juce::MemoryBlock& blob)
    { return blob.getSize() > 9 ? std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9) : std::string(); };

    if (saved != savedAgain)
        return "the saved state changed when restored: " + text (saved) + " became " + text (savedAgain);

    return {};
}
