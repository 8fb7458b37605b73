#!/usr/bin/env python3
"""Speaks the starter's two calls with espeak-ng and writes them as small WAV files.

    python3 scripts/make-voices.py [--out game/assets/sounds]

The calls are "各就各位" (on your marks) and "预备" (set), spoken from pinyin with the
cmn-latn-pinyin voice, which gives the right tones (the plain cmn voice reads Chinese
characters as English letters). Each call is trimmed of leading and trailing silence,
peak-normalised, low-passed and resampled from espeak-ng's 22050 Hz to 16 kHz mono
16-bit PCM, which keeps each file well under 64 KB. The output is committed; the game
reads it with SoundEffects::loadWav. Needs only espeak-ng and the Python standard library.
"""
import argparse
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

OUT_RATE = 16000
# (file name, pinyin, words per minute, pitch 0-99): a calm, low starter's voice.
CALLS = [
    ("voice_ready.wav", "ge4 jiu4 ge4 wei4", 125, 32),
    ("voice_set.wav", "yu4 bei4", 120, 34),
]
SILENCE = 300        # |sample| below this counts as silence when trimming
PAD_SECONDS = 0.03   # kept before and after the speech
PEAK = 0.89          # of full scale after normalising


def speak(pinyin, wpm, pitch):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "call.wav")
        subprocess.run(["espeak-ng", "-v", "cmn-latn-pinyin", "-s", str(wpm), "-p", str(pitch), "-w", path, pinyin],
                       check=True)
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2:
                sys.exit("espeak-ng wrote %d-byte samples; expected 16-bit" % w.getsampwidth())
            rate, channels = w.getframerate(), w.getnchannels()
            data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    mono = [sum(data[i:i + channels]) / channels for i in range(0, len(data), channels)]
    return rate, mono


def trim(samples, rate):
    loud = [i for i, s in enumerate(samples) if abs(s) >= SILENCE]
    if not loud:
        return samples
    pad = int(PAD_SECONDS * rate)
    return samples[max(0, loud[0] - pad):min(len(samples), loud[-1] + pad)]


def low_pass(samples, rate, cutoff):
    # Windowed-sinc FIR (Hann, 63 taps): removes what 16 kHz cannot hold before resampling.
    taps = 63
    fc = cutoff / rate
    mid = taps // 2
    kernel = []
    for n in range(taps):
        x = n - mid
        sinc = 2 * fc if x == 0 else math.sin(2 * math.pi * fc * x) / (math.pi * x)
        kernel.append(sinc * (0.5 - 0.5 * math.cos(2 * math.pi * n / (taps - 1))))
    total = sum(kernel)
    kernel = [k / total for k in kernel]
    out = []
    for i in range(len(samples)):
        acc = 0.0
        for k in range(taps):
            j = i + k - mid
            if 0 <= j < len(samples):
                acc += samples[j] * kernel[k]
        out.append(acc)
    return out


def resample(samples, rate, out_rate):
    n = int(len(samples) * out_rate / rate)
    out = []
    for i in range(n):
        pos = i * rate / out_rate
        j = int(pos)
        f = pos - j
        a = samples[j]
        b = samples[j + 1] if j + 1 < len(samples) else a
        out.append(a + (b - a) * f)
    return out


def write(path, samples):
    peak = max(1.0, max(abs(s) for s in samples))
    scale = PEAK * 32767 / peak
    pcm = array.array("h", (max(-32768, min(32767, int(round(s * scale)))) for s in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(OUT_RATE)
        w.writeframes(pcm.tobytes())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "game", "assets", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, pinyin, wpm, pitch in CALLS:
        rate, samples = speak(pinyin, wpm, pitch)
        samples = trim(samples, rate)
        samples = resample(low_pass(samples, rate, 0.45 * OUT_RATE), rate, OUT_RATE)
        path = os.path.join(args.out, name)
        write(path, samples)
        print("%s: %.2f s, %d bytes" % (os.path.normpath(path), len(samples) / OUT_RATE, os.path.getsize(path)))


if __name__ == "__main__":
    main()
