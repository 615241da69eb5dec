"""Sound effects and music made from short recipes: oscillators, noise and envelopes.

Effects are 16-bit mono WAV at 44.1 kHz. Music is rendered the same way at 22.05 kHz and handed
to the native encoder for MP3. Sounds whose names mark them as loops are made seamless: tones
complete whole cycles, and noise is cross-faded from its end into its start.
"""

import array
import io
import math
import wave
import zlib

from .source import SourceError, Tokens, read_lines

EFFECT_RATE = 44100
MUSIC_RATE = 22050
WAVES = ("sine", "square", "saw", "triangle", "noise")
ENVELOPES = ("pluck", "flat", "swell", "fade")


def is_loop(name):
    """Names the game plays looped (the catalogue's rule): they must join without a click."""
    return name.endswith("loop") or name.endswith("_long") or name in ("foot_steps", "all_ecobikes")


class Effect:
    def __init__(self, name, line):
        self.name = name
        self.line = line
        self.duration = 0.3
        self.wave = "sine"
        self.freq = (440.0, 440.0)
        self.notes = None
        self.envelope = "pluck"
        self.volume = 0.7
        self.noise = 0.0
        self.lowpass = 1.0
        self.tremolo = 0.0


def parse_effects(path):
    effects = []
    for line, words in read_lines(path):
        tokens = Tokens(path, line, words)
        effect = Effect(tokens.word("a sound name"), line)
        effect.duration = tokens.number("a duration in seconds")
        while tokens.more():
            word = tokens.word()
            if word == "wave":
                effect.wave = tokens.word("a wave")
                if effect.wave not in WAVES:
                    raise tokens.error(f"unknown wave {effect.wave!r}")
            elif word == "freq":
                a, _, b = tokens.word("F or F>G").partition(">")
                effect.freq = (float(a), float(b or a))
            elif word == "notes":
                effect.notes = [float(value) for value in tokens.word("F,G,...").split(",")]
            elif word == "env":
                effect.envelope = tokens.word("an envelope")
                if effect.envelope not in ENVELOPES:
                    raise tokens.error(f"unknown envelope {effect.envelope!r}")
            elif word == "vol":
                effect.volume = tokens.number()
            elif word == "noise":
                effect.noise = tokens.number("a mix 0..1")
            elif word == "lowpass":
                effect.lowpass = tokens.number("a factor 0..1")
            elif word == "tremolo":
                effect.tremolo = tokens.number("a rate in Hz")
            else:
                raise tokens.error(f"unknown word {word!r}")
        if is_loop(effect.name) and effect.duration < 1.0:
            raise tokens.error(f"{effect.name} loops, so it lasts at least 1 s")
        if effect.duration <= 0:
            raise tokens.error("the duration must be positive")
        effects.append(effect)
    names = [effect.name for effect in effects]
    for effect in effects:
        if names.count(effect.name) > 1:
            raise SourceError(path, effect.line, f"{effect.name} is listed twice")
    return effects


class _Noise:
    """A deterministic noise source seeded by the sound's name."""

    def __init__(self, seed):
        self.state = seed or 1

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def _oscillator(wave_kind, phase, noise):
    if wave_kind == "sine":
        return math.sin(2 * math.pi * phase)
    if wave_kind == "square":
        return 1.0 if (phase % 1.0) < 0.5 else -1.0
    if wave_kind == "saw":
        return 2.0 * (phase % 1.0) - 1.0
    if wave_kind == "triangle":
        p = phase % 1.0
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    return noise.next()


def _envelope(kind, t, length):
    edge = min(0.005, length / 4)
    if kind == "flat":
        return min(1.0, t / edge, (length - t) / edge) if edge > 0 else 1.0
    if kind == "swell":
        return math.sin(math.pi * t / length)
    if kind == "fade":
        return min(1.0, t / edge if edge else 1.0) * (1.0 - t / length)
    attack = min(0.004, length / 8)
    if t < attack:
        return t / attack
    return math.exp(-5.0 * (t - attack) / length) * min(1.0, (length - t) / edge)


def _whole_cycles(freq, duration):
    return max(1, round(freq * duration)) / duration


def render_effect(effect, rate=EFFECT_RATE):
    """The effect's samples as floats in -1..1."""
    loop = is_loop(effect.name)
    crossfade = loop and (effect.noise or effect.wave == "noise" or effect.lowpass < 1.0)
    overlap = int(0.1 * rate) if crossfade else 0
    count = int(round(effect.duration * rate)) + overlap
    noise = _Noise(zlib.crc32(effect.name.encode("utf-8")))
    notes = effect.notes or [None]
    note_length = count // len(notes)
    out = [0.0] * count
    filtered = 0.0
    phase = 0.0
    tremolo = _whole_cycles(effect.tremolo, effect.duration) if (loop and effect.tremolo) else effect.tremolo
    for index in range(count):
        note = min(index // max(1, note_length), len(notes) - 1)
        start = note * note_length
        length = (count - start) if note == len(notes) - 1 else note_length
        t = (index - start) / rate
        span = length / rate
        if notes[note] is None:
            f0, f1 = effect.freq
            freq = f0 * (f1 / f0) ** (t / span) if f0 > 0 and f1 > 0 else f0
        else:
            freq = notes[note]
        if loop:
            freq = _whole_cycles(freq, effect.duration)
        phase += freq / rate
        value = _oscillator(effect.wave, phase, noise)
        if effect.noise:
            value = value * (1.0 - effect.noise) + noise.next() * effect.noise
        filtered += (value - filtered) * effect.lowpass
        level = 1.0 if loop else _envelope(effect.envelope, t, span)
        if tremolo:
            level *= 0.75 + 0.25 * math.sin(2 * math.pi * tremolo * index / rate)
        out[index] = filtered * level * effect.volume
    if crossfade:
        out = _crossfade_loop(out, overlap)
    return out


def _crossfade_loop(samples, overlap):
    """Folds the last `overlap` samples into the first ones, so the end runs on into the start."""
    body = samples[:len(samples) - overlap]
    tail = samples[len(samples) - overlap:]
    for i in range(overlap):
        w = i / overlap
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def wav_bytes(samples, rate):
    """16-bit mono WAV (RIFF/WAVE) of float samples."""
    pcm = array.array("h", (max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    if pcm.itemsize != 2:
        raise RuntimeError("16-bit samples are needed")
    if array.array("h", [1]).tobytes()[0] != 1:
        pcm.byteswap()
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(pcm.tobytes())
    return buffer.getvalue()


# --- music ---

_NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def chord_frequencies(name, octave):
    """Root, third, fifth (and seventh for "7") of a chord name such as "Am", "F#", "G7"."""
    if not name or name[0] not in _NOTE:
        raise ValueError(f"bad chord {name!r}")
    semitone = _NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semitone -= 1
        rest = rest[1:]
    minor = rest.startswith("m")
    if minor:
        rest = rest[1:]
    intervals = [0, 3 if minor else 4, 7] + ([10] if rest == "7" else [])
    if rest not in ("", "7"):
        raise ValueError(f"bad chord {name!r}")
    return [440.0 * 2 ** ((semitone + i) / 12.0 + (octave - 4)) for i in intervals]


class Track:
    def __init__(self, name, line):
        self.name = name
        self.line = line
        self.bpm = 100
        self.bars = 8
        self.chords = ["C", "G", "Am", "F"]
        self.style = "pad"
        self.volume = 0.6

    def duration(self):
        return self.bars * 4 * 60.0 / self.bpm


def parse_music(path):
    tracks = []
    for line, words in read_lines(path):
        tokens = Tokens(path, line, words)
        track = Track(tokens.word("a track name"), line)
        while tokens.more():
            word = tokens.word()
            if word == "bpm":
                track.bpm = tokens.number()
            elif word == "bars":
                track.bars = tokens.integer()
            elif word == "chords":
                track.chords = tokens.word("C,G,Am,...").split(",")
                for chord in track.chords:
                    try:
                        chord_frequencies(chord, 4)
                    except ValueError as error:
                        raise tokens.error(str(error)) from None
            elif word == "style":
                track.style = tokens.word("pad, pulse or arp")
                if track.style not in ("pad", "pulse", "arp"):
                    raise tokens.error(f"unknown style {track.style!r}")
            elif word == "vol":
                track.volume = tokens.number()
            else:
                raise tokens.error(f"unknown word {word!r}")
        if track.duration() < 20.0:
            raise tokens.error(f"{track.name} lasts {track.duration():.1f} s; tracks are sought to 15.7 s, so make them 20 s or more")
        tracks.append(track)
    return tracks


def _bar(track, chord, rate):
    """One bar of the chord; every voice ends at zero, so bars join and the track loops."""
    beat = 60.0 / track.bpm
    count = int(round(4 * beat * rate))
    out = [0.0] * count
    tones = chord_frequencies(chord, 4)
    bass = chord_frequencies(chord, 2)[0]

    def add(freq, start, length, level, shape, wave_kind):
        begin = int(start * rate)
        size = min(int(length * rate), count - begin)
        for i in range(size):
            t = i / rate
            out[begin + i] += _oscillator(wave_kind, freq * t, None) * _envelope(shape, t, size / rate) * level

    for step in range(4):
        add(bass, step * beat, beat, 0.35, "pluck", "sine")
    if track.style == "pad":
        for tone in tones:
            add(tone, 0.0, 4 * beat, 0.16, "swell", "triangle")
    elif track.style == "pulse":
        for step in range(8):
            for tone in tones[:3]:
                add(tone, step * beat / 2, beat / 2, 0.1, "pluck", "square")
    else:
        order = tones + tones[1:-1][::-1]
        for step in range(16):
            add(order[step % len(order)] * 2, step * beat / 4, beat / 4, 0.18, "pluck", "triangle")
    return out


def render_track(track, rate=MUSIC_RATE):
    cache = {}
    samples = []
    for bar in range(track.bars):
        chord = track.chords[bar % len(track.chords)]
        if chord not in cache:
            cache[chord] = _bar(track, chord, rate)
        samples.extend(cache[chord])
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = track.volume / peak
    return [s * scale for s in samples]
