/*
 * Parses the render tool's arguments into an Options record and reports refusals on standard
 * error. parseOptions walks the arguments once: options are recognised by exact spelling, each
 * value is checked where it is read, and the first three other arguments become the plug-in URI,
 * input and output. The first problem ends the walk with false.
 */
#include "Lv2CommandLine.h"

#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void printUsage (void)
{
    /* A single puts call, which adds the final newline. */
    puts ("usage: mordyx-lv2-render PLUGIN-URI IN OUT [options]\n"
          "\n"
          "Runs an audio file (WAV, AIFF or FLAC) through an LV2 plug-in, offline, and writes the result\n"
          "as a 32-bit float WAV file with the input's sample rate and length. Plug-ins are found in\n"
          "LV2_PATH, or in the usual LV2 folders when it is not set. A mono input feeds every audio\n"
          "input of the plug-in; otherwise the input needs as many channels as the plug-in has audio\n"
          "inputs. The output has one channel per audio output.\n"
          "\n"
          "  --block N           samples per run() call, 1 to 65536 (default 512); the last block\n"
          "                      is padded with silence\n"
          "  --set SYMBOL=VALUE  sets a control input port, by symbol, within its range; ports not\n"
          "                      set keep their defaults (repeat for several)\n"
          "  --state FILE        restores a stored state (an LV2 preset's or state's .ttl file)\n"
          "                      before anything runs, as a host opening a preset does: the port\n"
          "                      values it holds, then the plug-in's own state; --set wins over\n"
          "                      the file's port values\n"
          "  --timing            prints the time spent in the plug-in (\"timing: \" lines): CPU time\n"
          "                      of the whole process and wall clock around each block, as\n"
          "                      real-time factors, and the mean and slowest block\n"
          "  --block-times FILE  with --timing, also writes every block's CPU time in microseconds\n"
          "                      to FILE, one line per block\n"
          "  --help              shows this help\n"
          "\n"
          "A tenth of a second of silence runs through the plug-in first, untimed and unwritten.\n"
          "Requests the plug-in schedules on its worker are carried out right after each run() call,\n"
          "within the block's time.");
}

void printError (const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    fputs ("mordyx-lv2-render: error: ", stderr);
    /* The prefix and the newline are written around the caller's message, so callers pass no
       newline of their own. */
    vfprintf (stderr, format, arguments);
    fputc ('\n', stderr);
    va_end (arguments);
}

static bool parseNumber (const char* text, double* value)
{
    char* end = NULL;
    errno = 0;
    *value = strtod (text, &end);
    /* Accepts only text that strtod consumes to the end, without a range error, and finite:
       "12abc" stops at 'a', "1e999" overflows, and "nan" or "inf" are refused. */
    return end != text && *end == '\0' && errno == 0 && isfinite (*value);
}

bool parseOptions (int argc, char** argv, Options* options)
{
    const char* files[3];
    int numFiles = 0;

    memset (options, 0, sizeof *options);
    options->blockSize = 512;
    /* Each --set consumes two arguments, so argc entries hold every setting. */
    options->settings = calloc ((size_t) argc, sizeof *options->settings);

    if (options->settings == NULL)
    {
        printError ("out of memory");
        return false;
    }

    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];

        if (strcmp (argument, "--help") == 0 || strcmp (argument, "-h") == 0)
        {
            options->help = true;
            /* Help wins at once: the arguments after it, even bad ones, are not looked at. */
            return true;
        }

        if (strcmp (argument, "--timing") == 0)
        {
            options->timing = true;
            continue;
        }

        if (strcmp (argument, "--state") == 0)
        {
            /* An empty next argument is refused as a file name, as is a missing one. */
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                printError ("--state needs a file name");
                return false;
            }

            options->statePath = argv[++i];
            continue;
        }

        if (strcmp (argument, "--block-times") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                printError ("--block-times needs a file name");
                return false;
            }

            options->blockTimesPath = argv[++i];
            /* --block-times implies --timing, since no block times exist without it. */
            options->timing = true;
            continue;
        }

        if (strcmp (argument, "--block") == 0 || strcmp (argument, "--set") == 0)
        {
            if (i + 1 >= argc)
            {
                printError ("missing value after %s", argument);
                return false;
            }

            const char* text = argv[++i];
            double number;

            if (strcmp (argument, "--block") == 0)
            {
                /* "512" and "512.0" pass, while "512.5", "0" and "70000" are refused. */
                if (! parseNumber (text, &number) || number != floor (number) || number < 1.0 || number > maximumBlockSize)
                {
                    printError ("--block must be a whole number from 1 to %d, not %s", maximumBlockSize, text);
                    return false;
                }

                options->blockSize = (int) number;
                continue;
            }

            /* The first '=' splits: "gain=-6" gives symbol "gain" and value -6, while "=3" has an
               empty symbol and is refused. The '=' is then overwritten with a terminator in argv
               itself, so the symbol points into the argument. */
            char* equals = strchr (text, '=');

            if (equals == NULL || equals == text)
            {
                printError ("--set needs SYMBOL=VALUE, not \"%s\"", text);
                return false;
            }

            *equals = '\0';

            if (! parseNumber (equals + 1, &number))
            {
                printError ("--set %s needs a number, not \"%s\"", text, equals + 1);
                return false;
            }

            /* The value is narrowed to float, the type of a control port. */
            options->settings[options->numSettings++] = (Setting) { text, (float) number };
            continue;
        }

        /* Any other argument starting with "--" is refused, while a single-dash one other than -h
           counts as a file. */
        if (strncmp (argument, "--", 2) == 0)
        {
            printError ("unknown option %s", argument);
            return false;
        }

        /* A fourth positional argument is refused rather than ignored. */
        if (numFiles == 3)
        {
            printError ("unexpected argument %s", argument);
            return false;
        }

        files[numFiles++] = argument;
    }

    if (numFiles < 3)
    {
        printError ("expected a plug-in URI, an input and an output file (see --help)");
        return false;
    }

    options->pluginUri = files[0];
    options->input = files[1];
    options->output = files[2];
    return true;
}
