#include "apps/RenderOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr const char* parameterIds[] { "drive", "ir-mix", "ts-low", "ts-mid", "ts-high", "ts-air", "out-level", "ir-on" };
constexpr auto maximumBlockSize = 65536;

std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    char* end = nullptr;
    const auto value = std::strtod (trimmed.toRawUTF8(), &end);

    if (end == nullptr || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;

    return value;
}
} // namespace

juce::String RenderOptions::usage()
{
    return "usage: mordyx-render IN.wav OUT.wav [--drive V] [--ir-mix V] [--ts-low V] [--ts-mid V] [--ts-high V] "
           "[--ts-air V] [--out-level V] [--ir-on 0|1] [--block N]";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;
    juce::StringArray files;

    for (auto i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (! argument.startsWith ("--"))
        {
            files.add (argument);
            continue;
        }

        const auto name = argument.substring (2);
        const auto isParameter = std::any_of (std::begin (parameterIds), std::end (parameterIds), [&name] (const char* id)
                                              { return name == id; });

        if (! isParameter && name != "block")
        {
            error = "unknown option " + argument;
            return std::nullopt;
        }

        if (i + 1 >= arguments.size())
        {
            error = "missing value after " + argument;
            return std::nullopt;
        }

        const auto text = arguments[++i];
        const auto number = parseNumber (text);

        if (! number.has_value())
        {
            error = argument + " needs a number, not \"" + text + "\"";
            return std::nullopt;
        }

        if (name == "block")
        {
            if (*number != std::floor (*number) || *number < 1.0 || *number > maximumBlockSize)
            {
                error = "--block must be a whole number from 1 to " + juce::String (maximumBlockSize) + ", not " + text;
                return std::nullopt;
            }

            options.blockSize = (int) *number;
            continue;
        }

        options.parameters.emplace_back (name, (float) *number);
    }

    if (files.size() != 2)
    {
        error = files.size() < 2 ? "expected an input and an output file; " + usage() : "unexpected argument " + files[2];
        return std::nullopt;
    }

    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[1]);
    return options;
}
