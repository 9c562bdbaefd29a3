/*
 * Turns the renderer's argument list into a RenderOptions value, or into one line of error text.
 * parse first looks for --help, --version and --list-presets anywhere in the list. It then walks
 * the arguments once: words without "--" are collected as file names, and each known option takes
 * the next argument as its value. Knob options are looked up in the parameterOptions table, which
 * optionFor reads in the other direction. After the walk, parse turns the gate on when only its
 * threshold was given, then picks batch mode, a save-state-only run or the single IN OUT pair.
 */
#include "apps/RenderOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
// Each knob's option is its parameter's ID, except the gate's switch.
constexpr std::pair<const char*, const char*> parameterOptions[] {
    { "drive", "drive" },
    { "ir-mix", "ir-mix" },
    { "ts-low", "ts-low" },
    { "ts-mid", "ts-mid" },
    { "ts-high", "ts-high" },
    { "ts-air", "ts-air" },
    { "out-level", "out-level" },
    { "ir-on", "ir-on" },
    { "gate", "gate-on" },
    { "gate-threshold", "gate-threshold" },
};
// The options whose value is a path; each is resolved against the working directory and must not
// be the empty string.
constexpr const char* fileOptions[] { "state", "save-state", "out-dir", "block-times" };
// The upper bounds that parse checks counts against and quotes in its error message; defaultJobs
// also clamps to maximumJobs.
constexpr auto maximumBlockSize = 65536;
constexpr auto maximumJobs = 1024;

// True when name equals any of the C strings in [begin, end); an empty range gives false.
bool isOneOf (const juce::String& name, const char* const* begin, const char* const* end)
{
    return std::any_of (begin, end, [&name] (const char* candidate)
                        { return name == candidate; });
}

// Accepts only a whole string that strtod reads as a finite number, once surrounding whitespace is
// trimmed: "2", " -1.5 " and "1e3" pass, while "", "2dB", "nan" and "inf" give nothing.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    char* end = nullptr;
    const auto value = std::strtod (trimmed.toRawUTF8(), &end);

    // end points at the first character strtod did not use, so anything but the terminator there
    // means trailing text; isfinite then drops the infinities and NaN that strtod can parse.
    if (end == nullptr || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

// Maps an option name without its dashes to its parameter ID, or to nullptr when the name is not a
// knob; "gate" gives "gate-on".
const char* parameterFor (const juce::String& option)
{
    for (const auto& [name, id] : parameterOptions)
        if (option == name)
            return id;

    return nullptr;
}

// Relative arguments are taken from the working directory, and getChildFile leaves an absolute
// path as it is.
juce::File fileFromArgument (const juce::String& argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}
} // namespace

int RenderOptions::defaultJobs()
{
    // hardware_concurrency returns 0 when the count is unknown, so the clamp keeps at least one
    // job: 0 gives 1, 8 gives 8 and 2000 gives 1024.
    return juce::jlimit (1, maximumJobs, (int) std::thread::hardware_concurrency());
}

// Searches the table's ID column; an ID not in the table falls back to "--" plus the ID itself, so
// "drive" gives "--drive" and "gate-on" gives "--gate".
juce::String RenderOptions::optionFor (const juce::String& parameterId)
{
    for (const auto& [name, id] : parameterOptions)
        if (parameterId == id)
            return juce::String ("--") + name;

    return "--" + parameterId;
}

juce::String RenderOptions::help()
{
    return "usage: mordyx-render IN OUT [options]\n"
           "       mordyx-render IN... --out-dir DIR [options]\n"
           "\n"
           "Re-amps recorded dry tracks through the Mordyx amp, offline. Files are WAV, AIFF or FLAC;\n"
           "the output's format follows its extension (.wav, .aif or .aiff, .flac) and it keeps the\n"
           "input's sample rate, channel count (mono or stereo) and length.\n"
           "\n"
           "Files:\n"
           "  --out-dir DIR       render every input into the existing folder DIR under its own name\n"
           "  --jobs N            with --out-dir, render up to N files at once, 1 to 1024 (default:\n"
           "                      one per core); the files come out the same as one at a time\n"
           "  --state FILE        start from the settings in FILE: the application's Mordyx.settings\n"
           "                      (in ~/.Mordyx/) or a file written by --save-state\n"
           "  --save-state FILE   write the settings in use to FILE; with no input, only that\n"
           "  --preset P          then set the knobs from the preset P: a factory or user preset's\n"
           "                      name, or a preset file\n"
           "  --list-presets      list the factory and user presets, and where user presets live\n"
           "  --bits 16|24|32f    output samples: 16-bit, 24-bit or 32-bit float (default 24;\n"
           "                      FLAC holds 16 or 24)\n"
           "  --block N           samples per processing block, 1 to 65536 (default 512)\n"
           "  --timing            also print the time spent processing each file (\"timing: \"\n"
           "                      lines): CPU time of the whole process and wall clock around\n"
           "                      each block, as real-time factors, and the mean and slowest block;\n"
           "                      renders one file at a time, whatever --jobs says\n"
           "  --block-times FILE  with --timing, also write every block's CPU time in microseconds to\n"
           "                      FILE, one line per block (with --out-dir, the last file's)\n"
           "\n"
           "Amp settings, in the knobs' own units; each overrides the value from --state and --preset:\n"
           "  --drive V           drive, 0 to 20 (default 2)\n"
           "  --ir-mix V          cabinet blend, 0 to 1 (default 0.5)\n"
           "  --ts-low V          low, -12 to 12 dB (default 0)\n"
           "  --ts-mid V          mid, -12 to 12 dB (default 0)\n"
           "  --ts-high V         high, -12 to 12 dB (default 0)\n"
           "  --ts-air V          air, 0 to 6 dB (default 0)\n"
           "  --out-level V       output level, -48 to 6 dB (default 0)\n"
           "  --ir-on 0|1         cabinet on (default 1)\n"
           "  --gate 0|1          noise gate on (default 0)\n"
           "  --gate-threshold DB gate threshold, -90 to -20 dB (default -50): the guitar's level at\n"
           "                      the input; switches the gate on unless --gate says otherwise\n"
           "\n"
           "  --help              show this help\n"
           "  --version           show the version\n"
           "\n"
           "Each rendered file gets a line with its peak level and the number of clipped samples,\n"
           "in the order of the inputs; with several jobs, the CPU time on it is the file's own\n"
           "thread's, not the whole process's.\n"
           "The exit status is 0 when every file was rendered.";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;
    juce::StringArray files;

    // These three are checked before the walk, so "--help" wins even after an unknown option or a
    // missing value; help beats version, which beats list-presets.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        options.action = Action::showHelp;
        return options;
    }

    if (arguments.contains ("--version"))
    {
        options.action = Action::showVersion;
        return options;
    }

    if (arguments.contains ("--list-presets"))
    {
        options.action = Action::listPresets;
        return options;
    }

    for (auto i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Any word without two leading dashes is a file name, including one with a single dash; a
        // value such as "-12" never reaches here, because the option before it consumes it.
        if (! argument.startsWith ("--"))
        {
            files.add (argument);
            continue;
        }

        const auto name = argument.substring (2);

        // The only option that takes no value.
        if (name == "timing")
        {
            options.timing = true;
            continue;
        }

        const auto* parameterId = parameterFor (name);
        const auto isParameter = parameterId != nullptr;
        const auto isFileOption = isOneOf (name, std::begin (fileOptions), std::end (fileOptions));

        const auto isCount = name == "block" || name == "jobs";

        // Unknown names are rejected before a value is consumed, so "--foo bar" reports "--foo"
        // and not "bar".
        if (! isParameter && ! isFileOption && ! isCount && name != "bits" && name != "preset")
        {
            error = "unknown option " + argument;
            return std::nullopt;
        }

        // Every other option needs a following argument, and it is taken even if it starts with
        // "--": "--state --timing" names a state file "--timing".
        if (i + 1 >= arguments.size())
        {
            error = "missing value after " + argument;
            return std::nullopt;
        }

        // Pre-incrementing i consumes the value, so the loop does not see it as a file or an
        // option.
        const auto text = arguments[++i];

        if (isFileOption)
        {
            // Only the exact empty string is refused here; unlike --preset, a name made only of
            // spaces passes.
            if (text.isEmpty())
            {
                error = argument + " needs a file name";
                return std::nullopt;
            }

            if (name == "state")
                options.stateFile = fileFromArgument (text);
            else if (name == "save-state")
                options.saveStateFile = fileFromArgument (text);
            else if (name == "block-times")
            {
                // Asking for block times implies timing, so "--block-times FILE" alone is enough.
                options.blockTimesFile = fileFromArgument (text);
                options.timing = true;
            }
            else
                options.outputFolder = fileFromArgument (text);

            continue;
        }

        if (name == "preset")
        {
            if (text.trim().isEmpty())
            {
                error = "--preset needs a preset's name or file";
                return std::nullopt;
            }

            // A later --preset replaces an earlier one, as with the file options, --bits and the
            // counts.
            options.preset = text;
            continue;
        }

        if (name == "bits")
        {
            if (text == "16")
                options.encoding = SoundFile::Encoding::pcm16;
            else if (text == "24")
                options.encoding = SoundFile::Encoding::pcm24;
            else if (text == "32f")
                options.encoding = SoundFile::Encoding::float32;
            else
            {
                error = "--bits must be 16, 24 or 32f, not " + text;
                return std::nullopt;
            }

            continue;
        }

        // Only the counts and the knobs are left at this point, and both need a number.
        const auto number = parseNumber (text);

        if (! number.has_value())
        {
            error = argument + " needs a number, not \"" + text + "\"";
            return std::nullopt;
        }

        if (isCount)
        {
            const auto maximum = name == "block" ? maximumBlockSize : maximumJobs;

            // "512" passes; "512.5", "0" and, for --block, "65537" fail. "1e3" passes as 1000,
            // because the check is on the parsed value and not on the text.
            if (*number != std::floor (*number) || *number < 1.0 || *number > maximum)
            {
                error = argument + " must be a whole number from 1 to " + juce::String (maximum) + ", not " + text;
                return std::nullopt;
            }

            (name == "block" ? options.blockSize : options.jobs) = (int) *number;
            continue;
        }

        // Knob values are appended in command-line order, with no range check here; a repeated
        // knob appears twice, its later value last.
        options.parameters.emplace_back (parameterId, (float) *number);
    }

    // Whether any stored knob entry has this ID; it compares the juce::String against the C
    // string.
    const auto sets = [&options] (const char* id)
    {
        return std::any_of (options.parameters.begin(), options.parameters.end(), [id] (const auto& parameter)
                            { return parameter.first == id; });
    };

    // A threshold alone switches the gate on. An explicit --gate, whether 0 or 1 and wherever it
    // appears, keeps its own value, because the added entry is only made when none exists.
    if (sets ("gate-threshold") && ! sets ("gate-on"))
        options.parameters.emplace_back ("gate-on", 1.0f);

    // In batch mode every file word is an input and output stays unset. No files is an error even
    // when --save-state is given.
    if (options.isBatch())
    {
        if (files.isEmpty())
        {
            error = "expected at least one input file before --out-dir (see --help)";
            return std::nullopt;
        }

        for (const auto& file : files)
            options.inputs.push_back (fileFromArgument (file));

        return options;
    }

    // A run that only writes the settings. If any file word was given, the usual pair check
    // applies instead.
    if (files.isEmpty() && options.saveStateFile != juce::File())
        return options;

    // Otherwise exactly two file words are required, input then output. Three or more names the
    // third in the error.
    if (files.size() != 2)
    {
        error = files.size() < 2 ? juce::String ("expected an input and an output file (see --help)") : "unexpected argument " + files[2] + " (several inputs need --out-dir)";
        return std::nullopt;
    }

    options.inputs.push_back (fileFromArgument (files[0]));
    options.output = fileFromArgument (files[1]);
    return options;
}
