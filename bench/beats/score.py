#!/usr/bin/python3
"""Scores the game's beat detection on the evaluation set made by make_set.py, beside peers.

For every song of SET/truth.json it runs, one song at a time so the times compare:
  learned   `orbalo-content beats --json --beats` (tempo, first beat and beats), the game's
            detector with its learned beat model (the hand-built one when none is shipped)
  hand-built  the same with --hand-built: the detector without the learned model
  aubio     `aubio tempo` for the tempo and `aubio beat` for the beats
  essentia  Essentia's multi-feature beat tracker under Node (essentia_beats.js), when the
            npm packages essentia.js and node-wav are installed in --essentia-dir
and prints, per detector: tempo right within 4 %, right up to double, half, triple or a third,
the beat F-measure (70 ms window), the share of songs whose first beat lies within 20 ms of a
true beat, and the mean time per song. --json FILE writes every song's answers too.

Usage: score.py SET [--tool build/release/orbalo-content] [--essentia-dir DIR] [--json FILE]
                [--only learned,hand-built,aubio,essentia] [--jobs N]
With --jobs above 1 songs are analysed side by side, and the times per song grow with the load.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

import mir_eval
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd, **kw):
    start = time.perf_counter()
    out = subprocess.run(cmd, check=False, capture_output=True, text=True, **kw)
    return out, time.perf_counter() - start


def ours(tool, mp3, *options):
    out, seconds = timed([tool, "beats", "--json", "--beats", *options, mp3])
    entry = json.loads(out.stdout)[0]
    if "error" in entry:
        return {"error": entry["error"], "seconds": seconds}
    return {"bpm": entry["bpm"], "beats": entry["beats"], "first": entry["firstBeat"], "seconds": seconds}


def aubio(mp3):
    out, seconds = timed(["aubio", "tempo", "-i", mp3])
    try:
        bpm = float(out.stdout.split()[0])
    except (IndexError, ValueError):
        return {"error": out.stderr.strip() or "no answer", "seconds": seconds}
    beat_out, _ = timed(["aubio", "beat", "-i", mp3])
    beats = [float(x) for x in beat_out.stdout.split()]
    return {"bpm": bpm, "beats": beats, "first": beats[0] if beats else None, "seconds": seconds}


def essentia(folder, mp3):
    # lame decodes without the encoder's delay (the file's own tag says how long it is), so
    # every detector hears the same timing; Essentia wants 44.1 kHz.
    with tempfile.NamedTemporaryFile(suffix=".wav") as decoded, tempfile.NamedTemporaryFile(suffix=".wav") as wav:
        subprocess.run(["lame", "--quiet", "--decode", mp3, decoded.name], check=True, capture_output=True)
        subprocess.run(["sox", decoded.name, "-r", "44100", wav.name], check=True, capture_output=True)
        out, _ = timed(["node", os.path.join(HERE, "essentia_beats.js"), wav.name],
                       env={**os.environ, "NODE_PATH": os.path.join(folder, "node_modules")})
    try:
        entry = json.loads(out.stdout.strip().splitlines()[-1])
    except (IndexError, ValueError):
        return {"error": out.stderr.strip()[-200:] or "no answer"}
    if "error" in entry:
        return {"error": entry["error"]}
    beats = entry["beats"]
    return {"bpm": entry["bpm"], "beats": beats, "first": beats[0] if beats else None,
            "seconds": entry["seconds"]}


def tempo_right(found, true, octaves=False):
    factors = (1, 2, 0.5, 3, 1 / 3) if octaves else (1,)
    return any(abs(found - true * f) <= 0.04 * true * f for f in factors)


def score(answers, truth):
    rows = {"tempo": [], "octave": [], "f": [], "first": [], "seconds": []}
    for name, answer in answers.items():
        true = truth[name]
        if "seconds" in answer:
            rows["seconds"].append(answer["seconds"])
        if "error" in answer:
            for key in ("tempo", "octave", "first"):
                rows[key].append(False)
            rows["f"].append(0.0)
            continue
        rows["tempo"].append(tempo_right(answer["bpm"], true["bpm"]))
        rows["octave"].append(tempo_right(answer["bpm"], true["bpm"], octaves=True))
        reference = np.array(true["beats"])
        estimated = np.array(answer["beats"])
        # Every beat counts, from the first: finding the start of the music is part of the test.
        rows["f"].append(mir_eval.beat.f_measure(reference, estimated, 0.07) if len(estimated) else 0.0)
        first = answer["first"]
        rows["first"].append(first is not None and float(np.min(np.abs(reference - first))) <= 0.02)
    return {key: (float(np.mean(v)) if v else float("nan")) for key, v in rows.items()}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("set")
    ap.add_argument("--tool", default="build/release/orbalo-content")
    ap.add_argument("--essentia-dir", default=os.environ.get("ESSENTIA_DIR", ""))
    ap.add_argument("--json")
    ap.add_argument("--only", help="comma-separated detectors (learned,hand-built,aubio,essentia)")
    ap.add_argument("--jobs", type=int, default=1, help="songs analysed at once")
    args = ap.parse_args()
    with open(os.path.join(args.set, "truth.json")) as f:
        truth = json.load(f)
    detectors = {"learned": lambda mp3: ours(args.tool, mp3), "hand-built": lambda mp3: ours(args.tool, mp3, "--hand-built"),
                 "aubio": aubio}
    if args.essentia_dir and os.path.isdir(os.path.join(args.essentia_dir, "node_modules", "essentia.js")):
        detectors["essentia"] = lambda mp3: essentia(args.essentia_dir, mp3)
    else:
        print("essentia: skipped (no --essentia-dir with essentia.js and node-wav installed)", file=sys.stderr)
    if args.only:
        detectors = {k: v for k, v in detectors.items() if k in args.only.split(",")}
    answers = {name: {} for name in detectors}
    names = sorted(truth)

    def analyse(name):
        mp3 = os.path.join(args.set, name + ".mp3")
        return name, {detector: run(mp3) for detector, run in detectors.items()}

    with ThreadPoolExecutor(args.jobs) as pool:
        for i, (name, found) in enumerate(pool.map(analyse, names)):
            print(f"[{i + 1}/{len(names)}] {name}", file=sys.stderr)
            for detector, answer in found.items():
                answers[detector][name] = answer
    print(f"{len(truth)} songs")
    print(f"{'detector':11} {'tempo':>7} {'octave':>7} {'beat F':>7} {'first':>7} {'s/song':>7}")
    for detector, found in answers.items():
        s = score(found, truth)
        print(f"{detector:11} {s['tempo']:7.1%} {s['octave']:7.1%} {s['f']:7.3f} {s['first']:7.1%} "
              f"{s['seconds']:7.3f}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(answers, f, indent=1)


if __name__ == "__main__":
    main()
