#!/usr/bin/env python3
"""Synthesises the game's music and interface sounds as 16-bit mono WAV files.

    python3 scripts/make-sounds.py [OUTPUT_FOLDER]   (default: assets/Sounds)

Everything is computed from a fixed score with no randomness, so the files
come out byte for byte the same on every run:

  bgm     a gentle music-box tune over soft bass and pad, 16 s, looping
          without a seam (the tails of the last notes wrap to the start)
  click   a short soft tick for buttons
  win     a bright rising arpeggio
  lose    a soft falling minor figure
  pickup  a quick two-note sparkle for picking an item up
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


class Track:
    """A mono mix buffer; with `wrap`, sound past the end continues at the start."""

    def __init__(self, seconds, wrap=False):
        self.samples = [0.0] * int(seconds * RATE)
        self.wrap = wrap

    def add(self, start, signal):
        n = len(self.samples)
        i0 = int(start * RATE)
        for k, v in enumerate(signal):
            i = i0 + k
            if i >= n:
                if not self.wrap:
                    break
                i %= n
            self.samples[i] += v

    def echo(self, delay, feedback, repeats):
        src = list(self.samples)
        n = len(src)
        d = int(delay * RATE)
        gain = 1.0
        for r in range(1, repeats + 1):
            gain *= feedback
            shift = d * r
            for i in range(n):
                j = i + shift
                if j >= n:
                    if not self.wrap:
                        break
                    j %= n
                self.samples[j] += src[i] * gain

    def normalised(self, peak):
        top = max(1e-9, max(abs(v) for v in self.samples))
        return [v * peak / top for v in self.samples]


def tone(hz, seconds, partials=((1, 1.0),), attack=0.005, decay=3.0, release=0.03):
    """A plucked tone: fast attack, exponential decay, short release to zero."""
    n = int(seconds * RATE)
    out = []
    nr = max(1, int(release * RATE))
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        if i > n - nr:
            env *= (n - i) / nr
        v = 0.0
        for mult, amp in partials:
            v += amp * math.sin(2 * math.pi * hz * mult * t)
        out.append(v * env)
    return out


def scaled(signal, gain):
    return [v * gain for v in signal]


MUSIC_BOX = ((1, 1.0), (2, 0.28), (3, 0.08), (4.02, 0.05))
BELL = ((1, 1.0), (2.0, 0.4), (3.01, 0.18), (5.4, 0.06))
SOFT = ((1, 1.0), (2, 0.12))


def make_bgm():
    beat = 0.5  # 120 beats a minute: 32 beats make 16 seconds
    track = Track(32 * beat, wrap=True)
    # Two bars each of C, A minor, F and G.
    chords = [
        ("C3", ["C4", "E4", "G4"]),
        ("A2", ["A3", "C4", "E4"]),
        ("F2", ["F3", "A3", "C4"]),
        ("G2", ["G3", "B3", "D4"]),
    ]
    for i, (bass, pad) in enumerate(chords):
        bar = i * 8 * beat
        for b in (0, 2, 4, 6):
            track.add(bar + b * beat, scaled(tone(note_hz(bass), 1.4, SOFT, attack=0.01, decay=2.2), 0.32))
        for p in pad:
            track.add(bar, scaled(tone(note_hz(p), 8 * beat, SOFT, attack=0.6, decay=0.25, release=0.8), 0.06))
    # The tune, in beats from the start: (beat, note, length in beats).
    melody = [
        (0, "E5", 1), (1, "G5", 1), (2, "C6", 1.5), (3.5, "B5", 0.5), (4, "G5", 2), (6, "E5", 1), (7, "D5", 1),
        (8, "C5", 1), (9, "E5", 1), (10, "A5", 1.5), (11.5, "G5", 0.5), (12, "E5", 2), (14, "C5", 1), (15, "E5", 1),
        (16, "F5", 1), (17, "A5", 1), (18, "C6", 1.5), (19.5, "A5", 0.5), (20, "G5", 1), (21, "F5", 1),
        (22, "E5", 1), (23, "D5", 1),
        (24, "D5", 1), (25, "G5", 1), (26, "B5", 1.5), (27.5, "A5", 0.5), (28, "G5", 2), (30, "D5", 1), (31, "B4", 1),
    ]
    for start, name, length in melody:
        track.add(start * beat, scaled(tone(note_hz(name), max(1.2, length * beat * 2.5), MUSIC_BOX, decay=2.6), 0.3))
    # Sparkle: a quiet high echo of every other beat's chord tone.
    for i, (_, pad) in enumerate(chords):
        bar = i * 8 * beat
        for b, p in zip((1, 3, 5, 7), pad + pad[:1]):
            hz = note_hz(p) * 4
            track.add(bar + b * beat + 0.25, scaled(tone(hz, 0.6, BELL, decay=6.0), 0.05))
    track.echo(delay=0.375, feedback=0.28, repeats=3)
    return track.normalised(0.55)


def make_click():
    track = Track(0.09)
    track.add(0.0, scaled(tone(1800, 0.06, ((1, 1.0), (2.7, 0.3)), attack=0.001, decay=70), 0.8))
    track.add(0.0, scaled(tone(900, 0.08, SOFT, attack=0.001, decay=45), 0.5))
    return track.normalised(0.6)


def make_win():
    track = Track(1.9)
    for i, name in enumerate(["C5", "E5", "G5", "C6"]):
        track.add(i * 0.11, scaled(tone(note_hz(name), 1.4, BELL, decay=3.2), 0.5))
    for name in ["E6", "G6"]:
        track.add(0.48, scaled(tone(note_hz(name), 1.3, BELL, decay=3.5), 0.25))
    track.echo(delay=0.14, feedback=0.25, repeats=2)
    return track.normalised(0.65)


def make_lose():
    track = Track(1.9)
    for i, name in enumerate(["E5", "D#5", "D5", "A4"]):
        length = 1.2 if i == 3 else 0.45
        track.add(i * 0.28, scaled(tone(note_hz(name), length, MUSIC_BOX, decay=2.8 if i == 3 else 4.5), 0.5))
    track.add(0.84, scaled(tone(note_hz("A3"), 1.0, SOFT, attack=0.02, decay=2.5), 0.35))
    return track.normalised(0.55)


def make_pickup():
    track = Track(0.45)
    track.add(0.0, scaled(tone(note_hz("G5"), 0.25, BELL, decay=9), 0.5))
    track.add(0.07, scaled(tone(note_hz("D6"), 0.36, BELL, decay=7), 0.55))
    return track.normalised(0.6)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Sounds")
    os.makedirs(out, exist_ok=True)
    sounds = {"bgm": make_bgm, "click": make_click, "win": make_win, "lose": make_lose, "pickup": make_pickup}
    for name, make in sounds.items():
        path = os.path.join(out, name + ".wav")
        write_wav(path, make())
        print(f"{path}: {os.path.getsize(path) // 1024} KB")


if __name__ == "__main__":
    main()
