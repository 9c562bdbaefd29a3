/*
 * Two round-trip tests of processor state. The first feeds each corpus file through
 * checkStateAfterRestoring on one shared processor. The second changes every parameter and
 * uiHeight, restores the saved blob into a fresh processor, and requires that processor to save
 * the same bytes.
 */
#include "fuzz/StateChecks.h"

#include <gtest/gtest.h>

// Every input the state fuzzer ever kept is replayed here, so a fault it once
// found cannot come back unnoticed.
TEST (ProcessorState, FuzzerCorpusRestoresSafely)
{
    const juce::File corpus (MORDYX_STATE_CORPUS);
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    // An empty or missing corpus fails outright, naming the path, rather than passing with nothing
    // replayed.
    ASSERT_FALSE (files.isEmpty()) << corpus.getFullPathName();

    // One processor serves every file, as in the fuzzer, so each file is checked on top of
    // whatever the earlier ones left.
    MordaxAudioProcessor processor;

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        EXPECT_EQ (checkStateAfterRestoring (processor, bytes.getData(), (int) bytes.getSize()), "") << file.getFileName();
    }
}

TEST (ProcessorState, OwnBlobRestoresToTheSameBytes)
{
    MordaxAudioProcessor processor;
    juce::MemoryBlock fresh;
    processor.getStateInformation (fresh);

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.37f);
    processor.uiHeight = 777;

    juce::MemoryBlock changed;
    processor.getStateInformation (changed);
    // Proves the edits reached the blob, so the round trip below cannot pass merely by saving
    // defaults.
    EXPECT_NE (changed, fresh);

    MordaxAudioProcessor restored;
    EXPECT_EQ (checkStateAfterRestoring (restored, changed.getData(), (int) changed.getSize()), "");

    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_EQ (again, changed);
}
