// mordyx-guitar-take: writes a dry, guitar-like DI track for the speed and
// same-sound checks: plucked strings (Karplus-Strong) playing single notes,
// strummed and palm-muted chords, the same music at any sample rate and the
// same bytes every time.

#include <sndfile.h>

#include <math.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum
{
    numStrings = 6
};

static const double openStrings[numStrings] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };

typedef struct
{
    float* line;
    int capacity;
    int length;
    int position;
    float loss;
    float brightness;
    float previous;
} String;

static uint32_t randomState = 0x2545f491u;

static double nextRandom (void)
{
    randomState = randomState * 1664525u + 1013904223u;
    return (double) (randomState >> 8) / 16777216.0;
}

// Fills the string with a noise burst, darker for softer or muted picking, and
// sets how fast it rings out.
static void pluck (String* string, double frequency, double sampleRate, double level, double sustainSeconds, double brightness)
{
    string->length = (int) lround (sampleRate / frequency);

    if (string->length > string->capacity)
        string->length = string->capacity;

    if (string->length < 2)
        string->length = 2;

    string->position = 0;
    string->brightness = (float) brightness;
    // Each round trip through the line loses this much; -60 dB after sustainSeconds.
    string->loss = (float) pow (10.0, -3.0 * string->length / (sampleRate * sustainSeconds));

    float smoothed = 0.0f;

    for (int i = 0; i < string->length; ++i)
    {
        const float noise = (float) (2.0 * nextRandom() - 1.0);
        smoothed += (float) brightness * (noise - smoothed);
        string->line[i] = (float) level * smoothed;
    }
}

static float tick (String* string)
{
    const int next = string->position + 1 < string->length ? string->position + 1 : 0;
    const float current = string->line[string->position];
    const float averaged = 0.5f * (current + string->line[next]);
    const float filtered = string->brightness * averaged + (1.0f - string->brightness) * string->previous;
    string->previous = filtered;
    string->line[string->position] = string->loss * filtered;
    string->position = next;
    return current;
}

typedef struct
{
    double time;
    int string;
    double frequency;
    double level;
    double sustain;
    double brightness;
} Note;

// A riff: eight beats per bar at 140 bpm, mixing chords, single notes and rests.
static int compose (Note* notes, int capacity, double seconds)
{
    static const int chordShapes[4][numStrings] = { { 0, 2, 2, 1, 0, 0 }, { 3, 5, 5, 4, 3, 3 }, { 5, 7, 7, 6, 5, 5 }, { 0, 2, 2, 0, 0, 0 } };
    const double beat = 60.0 / 140.0 / 2.0;
    int count = 0;

    for (int step = 0; step * beat < seconds && count + numStrings <= capacity; ++step)
    {
        const double time = step * beat;
        const int bar = step / 8;
        const int shape = bar % 4;
        const double choice = nextRandom();

        if (step % 8 == 0 || (choice < 0.2 && step % 2 == 0))
        {
            // A strummed chord, string by string a few milliseconds apart,
            // ringing for most of a bar.
            for (int s = 0; s < numStrings; ++s)
                notes[count++] = (Note) { time + 0.006 * s, s, openStrings[s] * pow (2.0, chordShapes[shape][s] / 12.0), 0.35, 2.5, 0.7 };
        }
        else if (choice < 0.65)
        {
            // Palm-muted power chord on the low strings: short and dark.
            for (int s = 0; s < 3; ++s)
                notes[count++] = (Note) { time + 0.003 * s, s, openStrings[s] * pow (2.0, chordShapes[shape][s] / 12.0), 0.45, 0.18, 0.25 };
        }
        else if (choice < 0.92)
        {
            // A single note up the neck.
            const int s = 2 + (int) (nextRandom() * 4.0);
            const int fret = (int) (nextRandom() * 15.0);
            notes[count++] = (Note) { time, s, openStrings[s] * pow (2.0, fret / 12.0), 0.5, 1.2, 0.85 };
        }
    }

    return count;
}

int main (int argc, char** argv)
{
    const char* path = NULL;
    double sampleRate = 48000.0;
    double seconds = 65.0;
    int channels = 2;
    bool understood = true;

    for (int i = 1; i < argc && understood; ++i)
    {
        if (i + 1 < argc && strcmp (argv[i], "--rate") == 0)
            sampleRate = atof (argv[++i]);
        else if (i + 1 < argc && strcmp (argv[i], "--seconds") == 0)
            seconds = atof (argv[++i]);
        else if (i + 1 < argc && strcmp (argv[i], "--channels") == 0)
            channels = atoi (argv[++i]);
        else if (path == NULL && argv[i][0] != '-')
            path = argv[i];
        else
            understood = false;
    }

    if (! understood || path == NULL || sampleRate < 8000.0 || sampleRate > 384000.0 || seconds <= 0.0 || seconds > 3600.0 || channels < 1 || channels > 8)
    {
        fprintf (stderr, "usage: mordyx-guitar-take OUT.wav [--rate 8000..384000] [--seconds S] [--channels 1..8]\n");
        return 2;
    }

    const sf_count_t length = (sf_count_t) llround (seconds * sampleRate);
    float* mono = calloc ((size_t) length, sizeof (float));
    const int capacity = (int) (seconds * 40.0) + 64;
    Note* notes = calloc ((size_t) capacity, sizeof (Note));
    String strings[numStrings];
    const int lineCapacity = (int) (sampleRate / 40.0) + 2;

    if (mono == NULL || notes == NULL)
    {
        fprintf (stderr, "mordyx-guitar-take: out of memory\n");
        return 1;
    }

    for (int s = 0; s < numStrings; ++s)
    {
        strings[s] = (String) { calloc ((size_t) lineCapacity, sizeof (float)), lineCapacity, 2, 0, 0.0f, 0.5f, 0.0f };

        if (strings[s].line == NULL)
        {
            fprintf (stderr, "mordyx-guitar-take: out of memory\n");
            return 1;
        }
    }

    const int numNotes = compose (notes, capacity, seconds);
    int nextNote = 0;
    float peak = 0.0f;

    for (sf_count_t i = 0; i < length; ++i)
    {
        while (nextNote < numNotes && notes[nextNote].time * sampleRate <= (double) i)
        {
            const Note* note = &notes[nextNote++];
            pluck (&strings[note->string], note->frequency, sampleRate, note->level, note->sustain, note->brightness);
        }

        float sample = 0.0f;

        for (int s = 0; s < numStrings; ++s)
            sample += tick (&strings[s]);

        // A pickup's hum and hiss under the playing.
        sample += (float) (0.0003 * sin (2.0 * M_PI * 50.0 * (double) i / sampleRate) + 0.0002 * (2.0 * nextRandom() - 1.0));
        mono[i] = sample;
        peak = fabsf (sample) > peak ? fabsf (sample) : peak;
    }

    // A DI level: peaks at -6 dBFS.
    const float gain = peak > 0.0f ? 0.5f / peak : 1.0f;
    SF_INFO info = { 0 };
    info.samplerate = (int) sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open (path, SFM_WRITE, &info);

    if (file == NULL)
    {
        fprintf (stderr, "mordyx-guitar-take: cannot write %s (%s)\n", path, sf_strerror (NULL));
        return 1;
    }

    // Without the PEAK chunk's timestamp, every run writes the same bytes.
    sf_command (file, SFC_SET_ADD_PEAK_CHUNK, NULL, SF_FALSE);
    float frame[8];

    for (sf_count_t i = 0; i < length; ++i)
    {
        for (int c = 0; c < channels; ++c)
            frame[c] = gain * mono[i];

        if (sf_writef_float (file, frame, 1) != 1)
        {
            fprintf (stderr, "mordyx-guitar-take: writing %s failed\n", path);
            return 1;
        }
    }

    if (sf_close (file) != 0)
    {
        fprintf (stderr, "mordyx-guitar-take: cannot write %s\n", path);
        return 1;
    }

    for (int s = 0; s < numStrings; ++s)
        free (strings[s].line);

    free (notes);
    free (mono);
    return 0;
}
