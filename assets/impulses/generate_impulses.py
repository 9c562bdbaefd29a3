#!/usr/bin/env python3
"""Generates Mordyx's eight embedded impulse responses.

Every response is an impulse run through a cascade of second-order filters (so
each is minimum-phase and peaks within its first few samples), faded out with a
half cosine and peak-normalised.

What they model. cabinetIrA ("NASTY" end of the cabinet blend) is a closed-back
4x12 with British-voiced 12-inch speakers close-miked on the cone: a tight
95 Hz box resonance above a 65 Hz high-pass, a shallow low-mid scoop at 450 Hz,
a presence peak at 2.6 kHz, a cone break-up notch at 4.2 kHz and a steep
roll-off from about 5.4 kHz, with one back-wall reflection 0.9 ms late.
cabinetIrB ("RUDE" end) is a bigger, harder closed-back 4x12 with
American-voiced speakers miked nearer the dust cap: a 115 Hz resonance, a deep
600 Hz scoop, a louder and higher presence peak at 3.4 kHz and a roll-off from
about 6 kHz, with its reflection 1.6 ms late. The preamp colourings run from
low to high drive: the input set (preampInIrA to C) moves from a nearly flat
response with a slight 1 kHz lift to a tight, strongly mid-humped one (high-pass
at 250 Hz, +8 dB around 720 Hz, treble cut from 5 kHz) that feeds the clipper
like an overdrive pedal in front of an amp; the output set (preampOutIrA to C)
moves from an open 10 kHz top to a darker, scooped post-clipper voicing that
tames fizz from 5.5 kHz.

Run it from anywhere: it rewrites the WAV files beside itself. Only the Python
standard library is used, and the output is byte-for-byte reproducible.
"""

import math
import os
import struct

RATE = 44100
CABINET_FRAMES = 11025
PREAMP_FRAMES = 2205
PREAMP_PEAK = 0.9922
CABINET_PEAK = 1.0


def biquad(kind, freq, q, gain_db=0.0):
    """RBJ audio-EQ-cookbook coefficients, normalised so a0 == 1."""
    a = 10.0 ** (gain_db / 40.0)
    w0 = 2.0 * math.pi * freq / RATE
    cos_w0 = math.cos(w0)
    alpha = math.sin(w0) / (2.0 * q)

    if kind == "lowpass":
        b = [(1 - cos_w0) / 2, 1 - cos_w0, (1 - cos_w0) / 2]
        a_ = [1 + alpha, -2 * cos_w0, 1 - alpha]
    elif kind == "highpass":
        b = [(1 + cos_w0) / 2, -(1 + cos_w0), (1 + cos_w0) / 2]
        a_ = [1 + alpha, -2 * cos_w0, 1 - alpha]
    elif kind == "peak":
        b = [1 + alpha * a, -2 * cos_w0, 1 - alpha * a]
        a_ = [1 + alpha / a, -2 * cos_w0, 1 - alpha / a]
    elif kind == "lowshelf":
        s = 2 * math.sqrt(a) * alpha
        b = [a * ((a + 1) - (a - 1) * cos_w0 + s),
             2 * a * ((a - 1) - (a + 1) * cos_w0),
             a * ((a + 1) - (a - 1) * cos_w0 - s)]
        a_ = [(a + 1) + (a - 1) * cos_w0 + s,
              -2 * ((a - 1) + (a + 1) * cos_w0),
              (a + 1) + (a - 1) * cos_w0 - s]
    else:
        raise ValueError(kind)

    return [v / a_[0] for v in b], [v / a_[0] for v in a_]


def run(stages, frames, reflection=None):
    signal = [0.0] * frames
    signal[0] = 1.0

    if reflection is not None:
        delay, level = reflection
        signal[delay] = level

    for kind, freq, q, gain_db in stages:
        b, a = biquad(kind, freq, q, gain_db)
        x1 = x2 = y1 = y2 = 0.0
        out = [0.0] * frames
        for n, x in enumerate(signal):
            y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[n] = y
        signal = out

    return signal


def fade_and_normalise(signal, fade_fraction, peak):
    frames = len(signal)
    fade_start = int(frames * (1.0 - fade_fraction))
    fade_length = frames - fade_start
    for n in range(fade_start, frames):
        signal[n] *= 0.5 * (1.0 + math.cos(math.pi * (n - fade_start) / fade_length))

    largest = max(abs(v) for v in signal)
    peak_index = max(range(frames), key=lambda n: abs(signal[n]))
    if peak_index >= 6:
        raise RuntimeError("response peaks too late: sample %d" % peak_index)

    return [v * peak / largest for v in signal]


def chunk(tag, payload):
    padding = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + padding


def fmt_chunk(bits):
    block_align = bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, RATE, RATE * block_align, block_align, bits))


def pcm(signal, bits):
    full_scale = (1 << (bits - 1)) - 1
    samples = [max(-full_scale - 1, min(full_scale, int(round(v * full_scale)))) for v in signal]
    if bits == 16:
        return struct.pack("<%dh" % len(samples), *samples)
    return b"".join(struct.pack("<i", s)[:3] for s in samples)


def bext_chunk(description):
    # Broadcast-WAV v1: description, originator, reference, date, time,
    # time reference, version, UMID, loudness fields, reserved, no history.
    payload = (description.encode("ascii").ljust(256, b"\0")
               + b"Mordyx".ljust(32, b"\0")
               + b"mordyx-impulses".ljust(32, b"\0")
               + b"2024-01-01" + b"00:00:00"
               + struct.pack("<QH", 0, 1)
               + b"\0" * 64
               + b"\0" * 10
               + b"\0" * 180)
    return chunk(b"bext", payload)


def smpl_chunk():
    # Sampler chunk with no loops: unity note 60, no fine tuning.
    period = int(round(1e9 / RATE))
    return chunk(b"smpl", struct.pack("<9I", 0, 0, period, 60, 0, 0, 0, 0, 0))


def cabinet_wav(signal, description):
    data = pcm(signal, 24)
    body = (b"WAVE" + fmt_chunk(24)
            + chunk(b"JUNK", b"\0" * 16)
            + chunk(b"fact", struct.pack("<I", len(signal)))
            + bext_chunk(description)
            + smpl_chunk()
            + b"data" + struct.pack("<I", len(data)) + data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def preamp_wav(signal):
    body = b"WAVE" + fmt_chunk(16) + chunk(b"data", pcm(signal, 16))
    return b"RIFF" + struct.pack("<I", len(body)) + body


CABINETS = {
    "cabinetIrA": ("Closed-back 4x12, British speakers, on cone", (40, 0.22), [
        ("highpass", 65, 0.8, 0),
        ("peak", 95, 1.4, 7),
        ("peak", 450, 0.9, -5),
        ("peak", 1300, 2.0, 2),
        ("peak", 2600, 1.6, 6),
        ("peak", 4200, 4.0, -6),
        ("lowpass", 5400, 0.54, 0),
        ("lowpass", 5400, 1.31, 0),
        ("peak", 8500, 1.0, -12),
    ]),
    "cabinetIrB": ("Closed-back 4x12, American speakers, near cap", (71, 0.3), [
        ("highpass", 75, 0.8, 0),
        ("peak", 115, 2.0, 5),
        ("peak", 600, 0.7, -8),
        ("peak", 3400, 1.2, 8),
        ("peak", 5000, 3.0, -4),
        ("lowpass", 6000, 0.54, 0),
        ("lowpass", 6000, 1.31, 0),
        ("peak", 9000, 1.0, -10),
    ]),
}

PREAMPS = {
    "preampInIrA": [
        ("highpass", 80, 0.7, 0),
        ("peak", 1000, 0.8, 2),
        ("lowpass", 9000, 0.7, 0),
    ],
    "preampInIrB": [
        ("highpass", 150, 0.7, 0),
        ("peak", 800, 0.8, 5),
        ("lowpass", 7000, 0.7, 0),
    ],
    "preampInIrC": [
        ("highpass", 250, 0.7, 0),
        ("highpass", 250, 0.7, 0),
        ("peak", 720, 0.7, 8),
        ("lowpass", 5000, 0.7, 0),
    ],
    "preampOutIrA": [
        ("lowshelf", 150, 0.7, 2),
        ("lowpass", 10000, 0.7, 0),
    ],
    "preampOutIrB": [
        ("peak", 400, 1.0, -3),
        ("peak", 2000, 1.0, 2),
        ("lowpass", 7500, 0.7, 0),
    ],
    "preampOutIrC": [
        ("lowshelf", 120, 0.7, 3),
        ("peak", 500, 0.9, -5),
        ("lowpass", 5500, 0.54, 0),
        ("lowpass", 5500, 1.31, 0),
    ],
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))

    for name, (description, reflection, stages) in CABINETS.items():
        signal = fade_and_normalise(run(stages, CABINET_FRAMES, reflection), 0.4, CABINET_PEAK)
        with open(os.path.join(here, name + ".wav"), "wb") as f:
            f.write(cabinet_wav(signal, description))

    for name, stages in PREAMPS.items():
        signal = fade_and_normalise(run(stages, PREAMP_FRAMES), 0.3, PREAMP_PEAK)
        with open(os.path.join(here, name + ".wav"), "wb") as f:
            f.write(preamp_wav(signal))


if __name__ == "__main__":
    main()
