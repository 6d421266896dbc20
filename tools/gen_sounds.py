#!/usr/bin/env python3
"""Synthesises the game's sound clips as 16-bit mono WAV files under resources/sound/.

The clips are the ones the configuration names:
  - every path of the sound table (resources/configs/soundconfigs.json): interface sounds,
    race signals, crash, gear shift, afterburner, result jingles and the music tracks;
  - the clips the car records load by name through "Sound/" + name: each car's engine samples
    ("EngineSound/<Engine>_01" .. "_04" at four engine speeds from idle to the normal maximum,
    "_08" at the engine speed limit), turbo whine, blow-off, whoosh, crash and shift; each
    wheel's tyre squeal; each traffic car's horn.

Everything is made from sine waves and seeded noise, so a run gives the same bytes every time.
Loops (engine, turbo, squeal, count-up tick, music) end where they begin. Wave files the run
does not make are removed from resources/sound/.

Run from anywhere: python3 tools/gen_sounds.py
"""

import json
import math
import os
import random
import struct
import sys
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
CONFIGS = os.path.join(ROOT, "configs")
SOUND_DIR = os.path.join(ROOT, "sound")

FX_RATE = 22050     # interface and car effects
LOOP_RATE = 16000   # engine samples and other loops
MUSIC_RATE = 16000  # music tracks and jingles

TAU = 2.0 * math.pi


# --- Building blocks -------------------------------------------------------------------------

def silence(seconds, rate):
    return [0.0] * int(round(seconds * rate))


def add(buf, other, start=0, gain=1.0):
    """Mixes `other` into `buf` from sample `start`, clipped to the buffer's end."""
    end = min(len(buf), start + len(other))
    for i in range(max(0, start), end):
        buf[i] += other[i - start] * gain
    return buf


def tone(freq, seconds, rate, harmonics=(1.0,), decay=0.0, attack=0.003, release=0.02, glide=0.0, vibrato=0.0):
    """A note: additive harmonics of `freq` (gliding by `glide` octaves over the note), with a
    linear attack, an exponential decay (per second) and a linear release at the end."""
    n = int(round(seconds * rate))
    out = [0.0] * n
    phase = 0.0
    a_n = max(1, int(attack * rate))
    r_n = max(1, int(release * rate))
    nyquist = rate * 0.45
    for i in range(n):
        t = i / rate
        f = freq * (2.0 ** (glide * t / seconds)) if glide else freq
        if vibrato:
            f *= 1.0 + 0.01 * vibrato * math.sin(TAU * 5.5 * t)
        phase += f / rate
        v = 0.0
        for k, amp in enumerate(harmonics, start=1):
            if amp and f * k < nyquist:
                v += amp * math.sin(TAU * k * phase)
        env = 1.0
        if i < a_n:
            env = i / a_n
        if decay:
            env *= math.exp(-decay * t)
        if i > n - r_n:
            env *= (n - i) / r_n
        out[i] = v * env
    return out


def noise(seconds, rate, rng, decay=0.0, attack=0.002, lowpass=1.0, highpass=0.0):
    """Seeded white noise through a one-pole low-pass (coefficient 0..1, 1 = open) and an
    optional one-pole high-pass, with an attack and an exponential decay."""
    n = int(round(seconds * rate))
    out = [0.0] * n
    lp = 0.0
    hp_prev_in = 0.0
    hp = 0.0
    a_n = max(1, int(attack * rate))
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        lp += lowpass * (x - lp)
        y = lp
        if highpass:
            hp = highpass * (hp + y - hp_prev_in)
            hp_prev_in = y
            y = hp
        env = min(1.0, i / a_n)
        if decay:
            env *= math.exp(-decay * i / rate)
        out[i] = y * env
    return out


def swept_noise(seconds, rate, rng, lp_from, lp_to, shape):
    """Noise whose low-pass opens from lp_from to lp_to; `shape(t01)` is the loudness curve."""
    n = int(round(seconds * rate))
    out = [0.0] * n
    lp = 0.0
    for i in range(n):
        u = i / n
        c = lp_from + (lp_to - lp_from) * u
        lp += c * (rng.uniform(-1.0, 1.0) - lp)
        out[i] = lp * shape(u)
    return out


def scale(buf, gain):
    return [x * gain for x in buf]


def normalise(buf, peak=0.85):
    m = max((abs(x) for x in buf), default=0.0)
    return scale(buf, peak / m) if m > 0 else buf


def make_loop(buf, fade):
    """Crossfades the last `fade` samples into the first ones and drops them, so the clip
    repeats without a click."""
    fade = min(fade, len(buf) // 2)
    body = buf[:len(buf) - fade]
    tail = buf[len(buf) - fade:]
    for i in range(fade):
        w = i / fade
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def note_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# --- Interface, race and car effects ------------------------------------------------------------

def click(freq, seconds, rng):
    r = FX_RATE
    buf = tone(freq, seconds, r, harmonics=(1.0, 0.3), decay=60.0, attack=0.001, release=0.01, glide=-0.6)
    add(buf, noise(0.012, r, rng, decay=300.0, lowpass=0.6), gain=0.4)
    return normalise(buf, 0.8)


def chime(notes, step, seconds, rng, decay=6.0, gain=0.8):
    r = FX_RATE
    buf = silence(seconds, r)
    bell = (1.0, 0.0, 0.35, 0.0, 0.15, 0.0, 0.06)
    for k, midi in enumerate(notes):
        start = int(k * step * r)
        add(buf, tone(note_freq(midi), seconds - k * step, r, harmonics=bell, decay=decay, attack=0.002), start)
    return normalise(buf, gain)


def blips(notes, step, length, square=True, gain=0.75):
    r = FX_RATE
    harm = (1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14) if square else (1.0,)
    buf = silence(step * (len(notes) - 1) + length, r)
    for k, midi in enumerate(notes):
        add(buf, tone(note_freq(midi), length, r, harmonics=harm, decay=4.0, release=0.03), int(k * step * r))
    return normalise(buf, gain)


def fuel_sound(rng):
    r = FX_RATE
    buf = tone(180.0, 0.7, r, harmonics=(1.0, 0.5, 0.2), decay=2.5, glide=1.2, vibrato=4.0)
    for k in range(6):
        add(buf, tone(600.0 + 90 * k, 0.06, r, decay=40.0, glide=0.8), int((0.08 + 0.09 * k) * r), 0.5)
    return normalise(buf, 0.8)


def start_game_sound(rng):
    buf = blips([60, 64, 67, 72], 0.09, 0.35, gain=0.7)
    add(buf, swept_noise(len(buf) / FX_RATE, FX_RATE, rng, 0.05, 0.5, lambda u: math.sin(math.pi * u) * 0.5))
    return normalise(buf, 0.85)


def exp_tick(rng):
    # One tick per clip; the count-up loops it (ten ticks a second, fifteen at pitch 1.5).
    r = LOOP_RATE
    buf = silence(0.1, r)
    add(buf, tone(1500.0, 0.03, r, harmonics=(1.0, 0.4), decay=120.0, attack=0.001, release=0.005))
    return normalise(buf, 0.7)


def countdown(freq, seconds):
    return normalise(tone(freq, seconds, FX_RATE, harmonics=(1.0, 0.0, 0.2), decay=3.0, release=0.05), 0.8)


def warning_sound():
    r = FX_RATE
    buf = silence(0.56, r)
    harm = (1.0, 0.0, 0.3, 0.0, 0.15)
    for k, f in enumerate((740.0, 560.0, 740.0, 560.0)):
        add(buf, tone(f, 0.13, r, harmonics=harm, release=0.02), int(k * 0.14 * r))
    return normalise(buf, 0.75)


def switch_ranking(rng):
    r = FX_RATE
    buf = tone(500.0, 0.3, r, harmonics=(1.0, 0.3), decay=6.0, glide=1.5)
    add(buf, swept_noise(0.3, r, rng, 0.05, 0.6, lambda u: (1 - u) * u * 2), gain=0.4)
    return normalise(buf, 0.75)


def crash_sound(rng):
    r = FX_RATE
    buf = noise(0.8, r, rng, decay=7.0, lowpass=0.5)
    add(buf, tone(70.0, 0.5, r, harmonics=(1.0, 0.5), decay=9.0, glide=-0.7), gain=1.2)
    add(buf, noise(0.35, r, rng, decay=14.0, lowpass=0.9, highpass=0.7), int(0.02 * r), 0.5)  # glass and metal
    return normalise(buf, 0.9)


def shift_sound(rng):
    r = FX_RATE
    buf = noise(0.16, r, rng, decay=35.0, lowpass=0.25)
    add(buf, tone(160.0, 0.1, r, harmonics=(1.0, 0.6, 0.3), decay=45.0), gain=0.8)
    add(buf, tone(900.0, 0.03, r, decay=150.0), int(0.04 * r), 0.3)
    return normalise(buf, 0.8)


def afterburner(rng):
    r = FX_RATE
    buf = swept_noise(0.9, r, rng, 0.4, 0.08, lambda u: min(1.0, u * 12) * math.exp(-3.0 * u))
    add(buf, tone(55.0, 0.9, r, harmonics=(1.0, 0.7, 0.4, 0.2), decay=3.0, vibrato=30.0), gain=0.6)
    return normalise(buf, 0.9)


def turbo_whine(variant):
    # A steady whine; the car raises its pitch with the engine speed. Whole cycles: loops.
    r = LOOP_RATE
    base = 2000.0 + 150.0 * variant
    cycles = round(base * 0.5)
    seconds = cycles / base
    return normalise(tone(base, seconds, r, harmonics=(1.0, 0.15, 0.05), attack=0.0, release=0.0), 0.6)


def turbo_leak(rng):
    r = FX_RATE
    return normalise(swept_noise(0.7, r, rng, 0.9, 0.2, lambda u: min(1.0, u * 30) * math.exp(-5.0 * u)), 0.8)


def whoosh(rng):
    r = FX_RATE
    return normalise(swept_noise(0.7, r, rng, 0.03, 0.35, lambda u: math.sin(math.pi * u) ** 2), 0.85)


def skid(variant, rng):
    # Tyre squeal: a wavering tone over hiss, looped.
    r = LOOP_RATE
    base = 820.0 + 140.0 * variant
    n = int(0.6 * r)
    buf = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / r
        f = base * (1.0 + 0.03 * math.sin(TAU * 7.0 * t) + 0.015 * math.sin(TAU * 13.0 * t))
        phase += f / r
        buf[i] = math.sin(TAU * phase) + 0.3 * math.sin(TAU * 2 * phase)
    add(buf, noise(0.6, r, rng, lowpass=0.5, highpass=0.8), gain=0.5)
    return normalise(make_loop(buf, int(0.08 * r)), 0.7)


def horn(variant):
    r = FX_RATE
    pitches = [(415.0, 523.0), (350.0, 440.0), (480.0, 600.0), (300.0, 375.0)]
    low, high = pitches[(variant - 1) % len(pitches)]
    brass = (1.0, 0.6, 0.45, 0.3, 0.2, 0.12)
    buf = tone(low, 0.6, r, harmonics=brass, attack=0.02, release=0.06)
    add(buf, tone(high, 0.6, r, harmonics=brass, attack=0.02, release=0.06))
    return normalise(buf, 0.75)


# --- Engine samples --------------------------------------------------------------------------

def engine_character(stem):
    """Cylinders, burble (uneven firing), turbo hiss and brightness by engine name."""
    s = stem.lower()
    cylinders = 10 if "v10" in s else 8 if "v8" in s else 6 if ("6" in s) else 4
    burble = 0.35 if ("v8" in s or "boxer" in s) else 0.12
    hiss = 0.12 if "turbo" in s else 0.04
    bright = 0.55 if ("rally" in s or "v10" in s) else 0.4
    return cylinders, burble, hiss, bright


def engine_sample(stem, rpm, rng):
    """One engine loop at `rpm`: the firing frequency with its harmonics, an uneven-firing
    pulse at the crank's half order and some intake noise; a whole number of engine cycles."""
    r = LOOP_RATE
    cylinders, burble, hiss, bright = engine_character(stem)
    cycle = 120.0 / rpm              # seconds per four-stroke cycle (two turns)
    count = max(2, round(0.5 / cycle))
    n = int(round(count * cycle * r))
    # Nudge the engine speed so that the cycles fill the clip to the sample: then every
    # harmonic ends where it began.
    cycle = n / (count * r)
    fire = cylinders / 2.0 / cycle
    harm = [1.0, 0.7, 0.5 * bright * 2, 0.35, 0.25 * bright * 2, 0.15, 0.1, 0.06]
    nyquist = r * 0.45
    buf = [0.0] * n
    for i in range(n):
        t = i / r
        phase = fire * t
        v = 0.0
        for k, amp in enumerate(harm, start=1):
            if fire * k < nyquist:
                v += amp * math.sin(TAU * k * phase + 0.3 * k)
        # Louder and softer strokes within each cycle.
        v *= 1.0 + burble * math.sin(TAU * t / cycle)
        buf[i] = v
    # The noise is the only part that is not periodic: it is made longer and its seam blended.
    fade = int(0.02 * r)
    add(buf, make_loop(noise((n + fade) / r, r, rng, lowpass=0.3), fade), gain=hiss * 3)
    return normalise(buf, 0.8)


def engine_rpms(car):
    idle = float(car.get("IdleRPM", 800))
    normal = float(car.get("MaxNormalRPM", 6000))
    limit = float(car.get("MaxEngineRPM", normal + 500))
    rpms = {"_0%d" % (j + 1): idle + (normal - idle) / 3.0 * j for j in range(4)}
    rpms["_08"] = max(limit, normal + 200.0)
    return rpms


# --- Music -----------------------------------------------------------------------------------

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10]}


def chord(scale, degree):
    return [scale[(degree + k) % 7] + 12 * ((degree + k) // 7) for k in (0, 2, 4)]


def drum_kick(rate):
    return tone(110.0, 0.22, rate, harmonics=(1.0, 0.2), decay=18.0, attack=0.001, release=0.02, glide=-1.6)


def drum_snare(rate, rng):
    buf = noise(0.16, rate, rng, decay=22.0, lowpass=0.7)
    add(buf, tone(190.0, 0.1, rate, decay=30.0), gain=0.5)
    return buf


def drum_hat(rate, rng):
    return noise(0.05, rate, rng, decay=70.0, lowpass=1.0, highpass=0.6)


def music_track(number, calm):
    """A two-bar loop: drums, a bass line and an arpeggio over four chords. Front-end tracks
    (calm) are slower and softer than the race tracks."""
    r = MUSIC_RATE
    rng = random.Random(1000 + number)
    bpm = rng.choice([92, 100, 108]) if calm else rng.choice([128, 136, 144, 150])
    mode = rng.choice(["major", "dorian"]) if calm else rng.choice(["minor", "dorian", "minor"])
    root = rng.choice([45, 47, 48, 50, 52, 53])
    scale = SCALES[mode]
    progression = rng.choice([[0, 5, 3, 4], [0, 3, 4, 3], [0, 6, 5, 4], [0, 4, 5, 3], [5, 3, 0, 4]])
    beat = 60.0 / bpm
    steps = 32                      # sixteenth notes in two bars
    step = beat / 4.0
    n = int(round(steps * step * r))
    buf = [0.0] * n

    kick, snare, hat = drum_kick(r), drum_snare(r, rng), drum_hat(r, rng)
    for s in range(steps):
        at = int(round(s * step * r))
        beat_pos = s % 16
        if beat_pos in ((0, 8) if calm else (0, 4, 8, 12)) or (not calm and beat_pos == 10 and number % 2):
            add(buf, kick, at, 0.9)
        if beat_pos in (4, 12):
            add(buf, snare, at, 0.35 if calm else 0.5)
        if s % 2 == 0 or not calm:
            add(buf, hat, at, 0.12 if s % 2 else 0.2)

    bass_h = (1.0, 0.5, 0.33, 0.25)
    lead_h = (1.0, 0.0, 0.33, 0.0, 0.2) if not calm else (1.0, 0.2, 0.1)
    pattern = rng.choice([[0, 1, 2, 1], [0, 2, 1, 2], [0, 1, 2, 3], [2, 1, 0, 1]])
    for c, degree in enumerate(progression):
        notes = chord(scale, degree)
        start_step = c * 8
        # Bass: the chord root on every eighth (every quarter when calm).
        for k in range(0, 8, 4 if calm else 2):
            midi = root - 12 + notes[0]
            add(buf, tone(note_freq(midi), step * (3.6 if calm else 1.8), r, harmonics=bass_h, decay=3.0, release=0.03),
                int(round((start_step + k) * step * r)), 0.5)
        # Arpeggio: sixteenths (eighths when calm) over the chord, an octave up.
        for k in range(0, 8, 2 if calm else 1):
            idx = pattern[(k // (2 if calm else 1)) % len(pattern)]
            midi = root + 12 + (notes + [notes[0] + 12])[idx]
            add(buf, tone(note_freq(midi), step * (1.8 if calm else 0.9), r, harmonics=lead_h, decay=6.0, release=0.02),
                int(round((start_step + k) * step * r)), 0.22)
        # A soft pad holds the chord when calm.
        if calm:
            for midi in notes:
                add(buf, tone(note_freq(root + midi), step * 7.8, r, harmonics=(1.0, 0.1), attack=0.08, release=0.15), 
                    int(round(start_step * step * r)), 0.12)
    return normalise(buf, 0.8)


def jingle(won):
    r = MUSIC_RATE
    rng = random.Random(7 if won else 8)
    if won:
        notes = [(60, 0.0, 0.18), (64, 0.18, 0.18), (67, 0.36, 0.18), (72, 0.54, 1.2)]
        chord_notes, chord_at, seconds = [60, 64, 67, 72], 0.54, 2.4
    else:
        notes = [(67, 0.0, 0.3), (66, 0.3, 0.3), (65, 0.6, 0.3), (64, 0.9, 1.0)]
        chord_notes, chord_at, seconds = [52, 55, 59], 0.9, 2.2
    buf = silence(seconds, r)
    brass = (1.0, 0.55, 0.4, 0.25, 0.15)
    for midi, at, length in notes:
        add(buf, tone(note_freq(midi), length, r, harmonics=brass, decay=1.5, attack=0.01, release=0.08), int(at * r), 0.5)
    for midi in chord_notes:
        add(buf, tone(note_freq(midi), seconds - chord_at, r, harmonics=(1.0, 0.3, 0.1), decay=1.2, attack=0.02,
                      release=0.3), int(chord_at * r), 0.25)
    add(buf, drum_kick(r), 0, 0.6 if won else 0.3)
    if won:
        add(buf, noise(1.2, r, rng, decay=3.0, lowpass=1.0, highpass=0.7), int(0.54 * r), 0.15)  # cymbal
    return normalise(buf, 0.8)


# --- What the configuration names ------------------------------------------------------------

UI_MUSIC = {43, 33, 16, 20, 25}  # the front-end list plays the calm tracks


def table_clip(path):
    """The samples and rate of a sound-table clip, by its path."""
    rng = random.Random(path)
    p = path.lower()
    fixed = {
        "sound/ui/clickbig": lambda: (click(900.0, 0.11, rng), FX_RATE),
        "sound/ui/clicksmall": lambda: (click(1700.0, 0.06, rng), FX_RATE),
        "sound/ui/startgame": lambda: (start_game_sound(rng), FX_RATE),
        "sound/ui/open": lambda: (chime([76, 83], 0.08, 0.6, rng), FX_RATE),
        "sound/ui/cancel": lambda: (blips([67, 60], 0.08, 0.16, square=False), FX_RATE),
        "sound/ui/coin": lambda: (blips([83, 88], 0.07, 0.3), FX_RATE),
        "sound/ui/fuel": lambda: (fuel_sound(rng), FX_RATE),
        "sound/ui/levelup": lambda: (chime([72, 76, 79, 84, 88], 0.08, 1.1, rng, decay=4.0), FX_RATE),
        "sound/ui/expcount": lambda: (exp_tick(rng), LOOP_RATE),
        "sound/ui/achievement": lambda: (chime([67, 72, 76, 79, 84], 0.06, 1.3, rng, decay=3.0, gain=0.85), FX_RATE),
        "sound/ui/switchranking": lambda: (switch_ranking(rng), FX_RATE),
        "sound/ui/message": lambda: (chime([81], 0.0, 0.4, rng, decay=9.0, gain=0.6), FX_RATE),
        "sound/race/countdown1": lambda: (countdown(880.0, 0.3), FX_RATE),
        "sound/race/countdown2": lambda: (countdown(1760.0, 0.7), FX_RATE),
        "sound/race/warning": lambda: (warning_sound(), FX_RATE),
        "sound/effect/crash": lambda: (crash_sound(rng), FX_RATE),
        "sound/effect/gearshift": lambda: (shift_sound(rng), FX_RATE),
        "sound/effect/afterburner": lambda: (afterburner(rng), FX_RATE),
        "sound/music/win": lambda: (jingle(True), MUSIC_RATE),
        "sound/music/lose": lambda: (jingle(False), MUSIC_RATE),
    }
    if p in fixed:
        return fixed[p]()
    if p.startswith("sound/music/track"):
        number = int(p[len("sound/music/track"):])
        return music_track(number, number in UI_MUSIC), MUSIC_RATE
    raise SystemExit("gen_sounds: no recipe for sound-table clip " + path)


def variant_of(name):
    digits = "".join(ch for ch in name if ch.isdigit())
    return int(digits) if digits else 1


def named_clip(name):
    """The samples and rate of a clip a record names (loaded as "Sound/" + name)."""
    rng = random.Random(name)
    n = name.lower()
    if n.startswith("turboleak") or n.startswith("truboleak") or n.startswith("blowoff"):
        return turbo_leak(rng), FX_RATE
    if n.startswith("turbo"):
        return turbo_whine(variant_of(name)), LOOP_RATE
    if n.startswith("whoosh"):
        return whoosh(rng), FX_RATE
    if n.startswith("skid"):
        return skid(variant_of(name), rng), LOOP_RATE
    if n.startswith("horn") or n.startswith("beep"):
        return horn(variant_of(name)), FX_RATE
    if n.startswith("crash"):
        return crash_sound(rng), FX_RATE
    if n.startswith("shift"):
        return shift_sound(rng), FX_RATE
    raise SystemExit("gen_sounds: no recipe for named clip " + name)


def load_json(*parts):
    path = os.path.join(CONFIGS, *parts)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def wanted_clips():
    """{resource path: (maker, description)} for every clip the configuration names."""
    clips = {}
    for entry in load_json("soundconfigs.json") or []:
        path = entry["path"]
        if not path.lower().startswith("sound/"):
            raise SystemExit("gen_sounds: sound-table clips live under Sound/, not " + path)
        clips.setdefault(path.lower(), (lambda p=path: table_clip(p), path))

    def named(name):
        if name:
            clips.setdefault(("sound/" + name).lower(), (lambda nm=name: named_clip(nm), "Sound/" + name))

    for item in load_json("carconfig", "playercar", "carlist.json") or []:
        car = load_json("carconfig", "playercar", item["carConfigName"].lower() + ".json")
        if not car:
            continue
        sound = car.get("carSound") or {}
        for key in ("Turbo", "TruboLeak", "WhooshSound", "Crash", "ShiftGear"):
            named(sound.get(key))
        stem = sound.get("Engine")
        if stem:
            for suffix, rpm in engine_rpms(car).items():
                path = "Sound/EngineSound/" + stem + suffix
                clips.setdefault(path.lower(),
                                 (lambda s=stem, r=rpm, p=path: (engine_sample(s, r, random.Random(p)), LOOP_RATE), path))
    for wheel in load_json("carpartsconfig", "wheelsconfig.json") or []:
        named(wheel.get("Skid"))
    for npc in load_json("carconfig", "npccarconfigs.json") or []:
        named(npc.get("BeepSound"))
    return clips


def write_wav(path, samples, rate):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for x in samples:
        v = int(round(max(-1.0, min(1.0, x)) * 32767))
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    clips = wanted_clips()
    if not clips:
        raise SystemExit("gen_sounds: the configuration names no clips (is resources/configs there?)")
    written = set()
    total = 0
    for key in sorted(clips):
        maker, shown = clips[key]
        samples, rate = maker()
        file = os.path.normpath(os.path.join(SOUND_DIR, key[len("sound/"):] + ".wav"))
        write_wav(file, samples, rate)
        written.add(file)
        total += os.path.getsize(file)
    for folder, _, files in os.walk(SOUND_DIR):
        for name in files:
            file = os.path.normpath(os.path.join(folder, name))
            if name.lower().endswith(".wav") and file not in written:
                os.remove(file)
    print("gen_sounds: %d clips, %.2f MB in %s" % (len(written), total / 1e6, os.path.normpath(SOUND_DIR)))


if __name__ == "__main__":
    sys.exit(main())
