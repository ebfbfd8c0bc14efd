#!/usr/bin/env python3
"""Renders songs with brontavel --render and with Debian's fluidsynth command
(same sound font, 44,100 Hz, FluidSynth's defaults on both sides) and compares
the two WAV files: the 20 ms RMS envelopes must correlate by at least 0.99 and
the note onsets must agree within 2 ms.

usage: compare_renders.py BRONTAVEL SOUNDFONT SONG...
Exit 0 when every song agrees, 1 when one does not, 77 when a tool is missing."""

import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
ENVELOPE = RATE // 50        # 20 ms
BLOCK = 64                   # FluidSynth's block
STRONG_RISE = 3.0            # an onset of one render
WEAK_RISE = 1.5              # what counts as its match in the other
MIN_CORRELATION = 0.99
MAX_ONSET_GAP = 0.002


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getframerate() != RATE or w.getnchannels() != 2 or w.getsampwidth() != 2:
            raise ValueError(f"{path}: not 44,100 Hz stereo 16-bit")
        frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
    frames = frames.reshape(-1, 2)
    return frames.mean(axis=1) / 32768.0


def rms_envelope(signal, size):
    count = len(signal) // size
    blocks = signal[: count * size].reshape(count, size)
    return np.sqrt((blocks ** 2).mean(axis=1))


def onset_strength(signal):
    """For each 64-sample block (FluidSynth starts a note at the start of one),
    how far its RMS rises above the loudest of the 20 blocks before it."""
    env = rms_envelope(signal, BLOCK)
    floor = max(env.max() * 0.01, 1e-5)
    strength = np.zeros(len(env))
    for i in range(1, len(env)):
        before = env[max(0, i - 20):i].max()
        strength[i] = (env[i] + floor) / (before + floor)
    return strength


def onsets(strength, level):
    """The blocks whose rise passes the level, at most one in 30 ms, in seconds."""
    found = []
    last = -10 ** 9
    for i in np.nonzero(strength >= level)[0]:
        if i - last > 20:
            found.append(i * BLOCK / RATE)
        last = i
    return found


def unmatched(strong, other):
    """The strong onsets of one render with no rise in the other within 2 ms."""
    reach = int(MAX_ONSET_GAP * RATE) // BLOCK
    missing = []
    for t in strong:
        i = round(t * RATE / BLOCK)
        if other[max(0, i - reach):i + reach + 1].max(initial=0.0) < WEAK_RISE:
            missing.append(t)
    return missing


def compare(brontavel, soundfont, scratch, song):
    name = os.path.splitext(os.path.basename(song))[0]
    ours = os.path.join(scratch, name + "-brontavel.wav")
    theirs = os.path.join(scratch, name + "-fluidsynth.wav")
    subprocess.run([brontavel, "--render", ours, "--yes", "--soundfont", soundfont, song],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-F", theirs, "-r", str(RATE), soundfont, song],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    a = read_wav(ours)
    b = read_wav(theirs)
    length = min(len(a), len(b))
    a, b = a[:length], b[:length]
    ea, eb = rms_envelope(a, ENVELOPE), rms_envelope(b, ENVELOPE)
    correlation = float(np.corrcoef(ea, eb)[0, 1])
    sa, sb = onset_strength(a), onset_strength(b)
    strong_a, strong_b = onsets(sa, STRONG_RISE), onsets(sb, STRONG_RISE)
    missing = unmatched(strong_a, sb) + unmatched(strong_b, sa)
    ok = correlation >= MIN_CORRELATION and not missing and strong_a
    print(f"{name}: correlation {correlation:.4f}, onsets {len(strong_a)}/{len(strong_b)}, "
          f"without a match within 2 ms: {[round(t, 4) for t in missing]}: {'ok' if ok else 'DIFFERENT'}")
    return ok


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    if shutil.which("fluidsynth") is None:
        print("skipped: Debian's fluidsynth command is not installed (tools/deps installs it)")
        return 77
    brontavel, soundfont = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as scratch:
        results = [compare(brontavel, soundfont, scratch, song) for song in sys.argv[3:]]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
