#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <memory>

// The LV2 bundle as LV2's own tools read it: the plug-in under its URI, its
// description valid against the LV2 vocabularies, its ports as lv2info lists
// them, its sound through an offline LV2 host.
namespace
{
const juce::File bundle (MORDYX_LV2_BUNDLE);

struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    juce::String output;
};

// LV2's tools look for bundles in LV2_PATH; only the built bundle's folder is
// searched, so nothing installed on the machine can stand in for it, and
// whatever else a test names.
ToolRun runLv2Tool (const juce::StringArray& arguments, const juce::String& alsoSearched = {})
{
    juce::StringArray command { "env", "LV2_PATH=" + bundle.getParentDirectory().getFullPathName() + (alsoSearched.isEmpty() ? "" : ":" + alsoSearched) };
    command.addArray (arguments);

    juce::ChildProcess tool;
    ToolRun run;

    if (tool.start (command))
    {
        run.output = tool.readAllProcessOutput();
        run.finished = tool.waitForProcessToFinish (60000);
        run.exitCode = (int) tool.getExitCode();
    }

    return run;
}

// Deviations from the LV2 vocabularies that JUCE's LV2 wrapper writes into
// every bundle, whatever the plug-in: its maintainer and release given to the
// plug-in without the plug-in being declared a project, two UI extensions
// named in the wrong list, a switch's port properties put on a parameter, and
// its program property, which it never describes. Told apart by the
// predicate, or the object, sord_validate names.
const juce::StringArray wrapperDeviations {
    "http://usefulinc.com/ns/doap#maintainer",
    "http://usefulinc.com/ns/doap#release",
    "http://lv2plug.in/ns/extensions/ui#noUserResize",
    "http://lv2plug.in/ns/ext/options#interface",
    "http://lv2plug.in/ns/lv2core#enumeration",
    "http://lv2plug.in/ns/lv2core#toggled",
    juce::String (MORDYX_LV2_URI) + ":Program",
};
} // namespace

TEST (Lv2Bundle, HoldsExactlyOnePlugInUnderItsUri)
{
    // The URI is permanent, so it is spelled out here rather than taken from
    // the build.
    const auto listed = runLv2Tool ({ "lv2ls" });
    ASSERT_TRUE (listed.finished);
    EXPECT_EQ (listed.exitCode, 0);
    EXPECT_EQ (juce::StringArray::fromLines (listed.output.trim()), juce::StringArray ("urn:ondrix:mordyx"));

    // Hosts find a plug-in's saved sessions by the URI, so it is the one in
    // the manifest and the one the plug-in's description is about.
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto description = bundle.getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("<" MORDYX_LV2_URI ">\n\ta lv2:Plugin ;")) << manifest;
    EXPECT_TRUE (description.contains ("<" MORDYX_LV2_URI ">\n")) << description;
}

TEST (Lv2Bundle, DescriptionIsValidLv2)
{
    // lv2_validate checks the given files against every LV2 vocabulary
    // installed with LV2 itself.
    juce::StringArray arguments { "lv2_validate" };

    for (const auto* name : { "manifest.ttl", "dsp.ttl", "ui.ttl" })
    {
        ASSERT_TRUE (bundle.getChildFile (name).existsAsFile()) << name;
        arguments.add (bundle.getChildFile (name).getFullPathName());
    }

    const auto validation = runLv2Tool (arguments);
    ASSERT_TRUE (validation.finished);

    // Each finding is a line "error: ..." followed by the statement's parts,
    // one to a line.
    juce::StringArray findings;

    for (const auto& line : juce::StringArray::fromLines (validation.output))
    {
        if (line.startsWith ("error:"))
            findings.add (line);
        else if (line.startsWith (" ") && ! findings.isEmpty())
            findings.getReference (findings.size() - 1) << " " << line.trim();
    }

    EXPECT_GT (validation.output.indexOf ("restrictions"), 0) << validation.output;

    for (const auto& finding : findings)
        if (! finding.contains (MORDYX_LV2_URI) || std::none_of (wrapperDeviations.begin(), wrapperDeviations.end(), [&finding] (const auto& known)
                                                                 { return finding.contains (" " + known); }))
            ADD_FAILURE() << finding;
}

TEST (Lv2Bundle, Lv2infoListsThePlugInWithItsPorts)
{
    const auto info = runLv2Tool ({ "lv2info", MORDYX_LV2_URI });
    ASSERT_TRUE (info.finished);
    EXPECT_EQ (info.exitCode, 0) << info.output;

    EXPECT_TRUE (info.output.contains ("Name:              Mordyx")) << info.output;
    EXPECT_TRUE (info.output.contains ("Author:            Ondrix")) << info.output;
    EXPECT_TRUE (info.output.contains ("Bundle:            " + juce::URL (bundle).toString (false))) << info.output;
    EXPECT_TRUE (info.output.contains ("Has latency:       yes")) << info.output;

    // Stereo in and out, the event ports, the ports every JUCE plug-in has
    // for latency, freewheeling and bypass, and the knobs as control ports,
    // the way hosts show a plug-in's controls, the gate's after the amp's.
    // Hosts keep sessions by these indices and symbols, so they never move.
    const juce::StringArray ports { "audio_in_1", "audio_in_2", "audio_out_1", "audio_out_2", "in", "out", "latency", "freeWheeling", "enabled",
                                    "drive", "ir_mix", "ts_low", "ts_mid", "ts_high", "ts_air", "out_level", "ir_on", "gate_on", "gate_threshold" };

    for (auto index = 0; index < ports.size(); ++index)
    {
        const auto port = info.output.fromFirstOccurrenceOf ("Port " + juce::String (index) + ":", false, false);
        EXPECT_TRUE (port.upToFirstOccurrenceOf ("Port ", false, false).contains ("Symbol:      " + ports[index] + "\n")) << ports[index];
    }

    EXPECT_FALSE (info.output.contains ("Port " + juce::String (ports.size()) + ":")) << info.output;

    // The knobs' ports as the panel and mordyx-render --help give them.
    struct Knob
    {
        const char* symbol;
        const char* name;
        const char* minimum;
        const char* maximum;
        const char* byDefault;
    };

    const Knob knobs[] {
        { "drive", "Drive", "0.000000", "20.000000", "2.000000" },
        { "ir_mix", "NASTY - RUDE", "0.000000", "1.000000", "0.500000" },
        { "ts_low", "Low", "-12.000000", "12.000000", "0.000000" },
        { "ts_mid", "Mid", "-12.000000", "12.000000", "0.000000" },
        { "ts_high", "High", "-12.000000", "12.000000", "0.000000" },
        { "ts_air", "Air", "0.000000", "6.000000", "0.000000" },
        { "out_level", "Output Level", "-48.000000", "6.000000", "0.000000" },
        { "ir_on", "IR ON", "0.000000", "1.000000", "1.000000" },
        { "gate_on", "Gate", "0.000000", "1.000000", "0.000000" },
        { "gate_threshold", "Gate Threshold", "-90.000000", "-20.000000", "-50.000000" },
    };

    for (const auto& knob : knobs)
    {
        const auto port = info.output.fromFirstOccurrenceOf ("Symbol:      " + juce::String (knob.symbol) + "\n", false, false).upToFirstOccurrenceOf ("Port ", false, false);
        EXPECT_TRUE (port.contains ("Name:        " + juce::String (knob.name) + "\n")) << knob.symbol << port;
        EXPECT_TRUE (port.contains ("Minimum:     " + juce::String (knob.minimum) + "\n")) << knob.symbol << port;
        EXPECT_TRUE (port.contains ("Maximum:     " + juce::String (knob.maximum) + "\n")) << knob.symbol << port;
        EXPECT_TRUE (port.contains ("Default:     " + juce::String (knob.byDefault) + "\n")) << knob.symbol << port;
    }

    const auto irOn = info.output.fromFirstOccurrenceOf ("Symbol:      ir_on\n", false, false).upToFirstOccurrenceOf ("Port ", false, false);
    EXPECT_TRUE (irOn.contains ("lv2core#toggled")) << irOn;
}

TEST (Lv2Bundle, OffersTheFactoryPresetsToHostsPresetMenus)
{
    // The factory presets as the renderer lists them, up to the user's.
    juce::ChildProcess renderer;
    ASSERT_TRUE (renderer.start (juce::StringArray { MORDYX_RENDER_PATH, "--list-presets" }));
    const auto listed = renderer.readAllProcessOutput();
    juce::StringArray factory;

    for (const auto& line : juce::StringArray::fromLines (listed.fromFirstOccurrenceOf ("Factory presets:\n", false, false)))
    {
        if (! line.startsWith ("  "))
            break;

        factory.add (line.trim());
    }

    ASSERT_GE (factory.size(), 8) << listed;

    const auto info = runLv2Tool ({ "lv2info", MORDYX_LV2_URI });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    auto offered = juce::StringArray::fromLines (info.output.fromFirstOccurrenceOf ("Presets:", false, false).upToFirstOccurrenceOf ("Port 0:", false, false));
    offered.trim();

    for (const auto& name : factory)
        EXPECT_TRUE (offered.contains (name)) << name << " is not among\n"
                                              << offered.joinIntoString ("\n");
}

TEST (Lv2Bundle, IsFiledAsADistortionPlugIn)
{
    // Hosts sort plug-ins by LV2 class, whose names come with LV2 itself;
    // the VST3 build is filed under "Distortion" too.
    const auto info = runLv2Tool ({ "lv2info", MORDYX_LV2_URI }, "/usr/lib/lv2");
    ASSERT_TRUE (info.finished);
    EXPECT_TRUE (info.output.contains ("\tClass:             Distortion Plugin\n")) << info.output;
}

// A recorded take run through the plug-in in LV2's offline host and through
// mordyx-render, from the same file.
class Lv2BundleRender : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        constexpr auto rate = 48000.0;

        juce::AudioBuffer<float> dry (2, 48000);

        for (auto i = 0; i < dry.getNumSamples(); ++i)
        {
            const auto t = (double) i / rate;
            const auto pluck = std::exp (-4.0 * std::fmod (t, 0.25)) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t);
            dry.setSample (0, i, (float) (0.2 * pluck));
            dry.setSample (1, i, (float) (0.15 * pluck));
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (take), rate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (dry, 0, dry.getNumSamples()));
    }

    void TearDown() override { folder.deleteRecursively(); }

    static juce::AudioBuffer<float> read (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
        juce::AudioBuffer<float> buffer (2, reader == nullptr ? 0 : (int) reader->lengthInSamples);

        if (reader != nullptr)
            reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

        return buffer;
    }

    // Renders the take both ways, the offline LV2 host with lv2Options and
    // mordyx-render with rendererOptions, and compares: the largest
    // difference in proportion to the renderer's peak.
    void expectSameSound (const juce::String& name, const juce::StringArray& lv2Options, const juce::StringArray& rendererOptions)
    {
        const auto viaLv2 = folder.getChildFile ("lv2-" + name + ".wav");
        const auto viaRenderer = folder.getChildFile ("renderer-" + name + ".wav");

        juce::StringArray lv2Command { MORDYX_LV2_RENDER_PATH, MORDYX_LV2_URI, take.getFullPathName(), viaLv2.getFullPathName() };
        lv2Command.addArray (lv2Options);
        const auto hosted = runLv2Tool (lv2Command);
        ASSERT_TRUE (hosted.finished && hosted.exitCode == 0) << hosted.output;

        juce::StringArray rendererCommand { MORDYX_RENDER_PATH, take.getFullPathName(), viaRenderer.getFullPathName(), "--bits", "32f" };
        rendererCommand.addArray (rendererOptions);
        juce::ChildProcess renderer;
        ASSERT_TRUE (renderer.start (rendererCommand));
        renderer.readAllProcessOutput();
        ASSERT_TRUE (renderer.waitForProcessToFinish (60000) && renderer.getExitCode() == 0);

        const auto lv2 = read (viaLv2);
        const auto expected = read (viaRenderer);
        ASSERT_EQ (lv2.getNumSamples(), expected.getNumSamples()) << name;

        auto largest = 0.0f;
        auto peak = 0.0f;

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < expected.getNumSamples(); ++i)
            {
                largest = juce::jmax (largest, std::abs (lv2.getSample (channel, i) - expected.getSample (channel, i)));
                peak = juce::jmax (peak, std::abs (expected.getSample (channel, i)));
            }

        EXPECT_GT (peak, 0.05f) << name;
        EXPECT_LE (largest, 1.0e-6f * peak) << name << ", peak " << peak;
    }

    const juce::File folder = juce::File::createTempFile ("mordyx-lv2-render");
    const juce::File take = folder.getChildFile ("take.wav");
};

TEST_F (Lv2BundleRender, OfflineLv2HostRendersLikeTheRenderer)
{
    // At several block sizes, the plug-in sounds as mordyx-render makes it
    // sound from the same file.
    for (const auto* block : { "64", "512", "1000" })
        expectSameSound (juce::String ("blocks-") + block, { "--block", block }, { "--block", block });
}

TEST_F (Lv2BundleRender, ParameterPortsSetTheKnobs)
{
    // The knobs set through the plug-in's control ports, as a host sets them,
    // sound as the same knobs given to mordyx-render. Every knob is away from
    // its default and from the others' values, so a port that reached the
    // wrong knob would be heard.
    struct Case
    {
        const char* name;
        juce::StringArray ports, options;
    };

    const Case cases[] {
        { "all-knobs",
          { "drive=7.5", "ir_mix=0.8", "ts_low=-3", "ts_mid=4.5", "ts_high=-6", "ts_air=2.5", "out_level=-7", "ir_on=1" },
          { "--drive", "7.5", "--ir-mix", "0.8", "--ts-low", "-3", "--ts-mid", "4.5", "--ts-high", "-6", "--ts-air", "2.5", "--out-level", "-7", "--ir-on", "1" } },
        { "cabinet-off", { "drive=12", "ir_on=0" }, { "--drive", "12", "--ir-on", "0" } },
    };

    for (const auto& c : cases)
    {
        juce::StringArray lv2Options;

        for (const auto& port : c.ports)
            lv2Options.addArray ({ "--set", port });

        expectSameSound (c.name, lv2Options, c.options);
    }
}

TEST_F (Lv2BundleRender, RestoredStateStandsUntilTheHostSetsAPort)
{
    // A preset holding only the plug-in's stored state, as the application
    // and the VST3 build store it, restored before anything runs while the
    // host's ports keep their defaults: the stored knobs play. A port the
    // host sets as well wins over the stored value for that knob alone.
    const auto stored = folder.getChildFile ("stored.state");
    const auto saved = runLv2Tool ({ MORDYX_RENDER_PATH, "--save-state", stored.getFullPathName(), "--drive", "9", "--ts-mid", "-5", "--out-level", "-4", "--ir-on", "0" });
    ASSERT_TRUE (saved.finished && saved.exitCode == 0) << saved.output;

    juce::MemoryBlock state;
    ASSERT_TRUE (stored.loadFileAsData (state));

    const auto preset = folder.getChildFile ("preset.ttl");
    ASSERT_TRUE (preset.replaceWithText ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                         "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                         "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                         "<> a pset:Preset ;\n"
                                         "    lv2:appliesTo <" MORDYX_LV2_URI "> ;\n"
                                         "    state:state [ <" MORDYX_LV2_URI ":StateString> \""
                                             + state.toBase64Encoding() + "\" ] .\n",
                                         false, false, "\n"));

    expectSameSound ("stored", { "--state", preset.getFullPathName() }, { "--state", stored.getFullPathName() });
    expectSameSound ("stored-and-set", { "--state", preset.getFullPathName(), "--set", "drive=4" }, { "--state", stored.getFullPathName(), "--drive", "4" });
}
