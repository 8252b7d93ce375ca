#!/usr/bin/python3
"""Scores the charts the game makes of the player's own songs on the set made by make_set.py.

Every song of SET/truth.json is imported and played as a player would, one after the other in
one data folder (the first import is free, the bot watches a rewarded video for each further
one): `orbalo --headless --import SONG --bot --report run.json`. The report's `platforms` (each
platform's time from the start of the music file) are scored against the song's true beats, and
the script prints the platforms' beat F-measure (70 ms window), the share of songs whose hop (the
median gap between two platforms) lies within 0.33 .. 0.8 s, the share the bot finished, and the
share whose first platform lies within 20 ms of a true beat. --json FILE writes every song's figures.

Usage: platforms.py SET [--game build/release/orbalo] [--json FILE] [--limit N]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import mir_eval
import numpy as np


def play(game, data, mp3):
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        out = subprocess.run([game, "--headless", "--data-dir", data, "--import", mp3, "--bot", "--report",
                              report.name], capture_output=True, text=True, check=False)
        try:
            with open(report.name) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {"error": (out.stderr.strip().splitlines() or ["no report"])[-1]}


def figures(run, truth):
    platforms = np.array(run.get("platforms", []))
    reference = np.array(truth["beats"])
    if "error" in run and not len(platforms):
        return {"f": 0.0, "hop": None, "inRange": False, "finished": False, "first": False, "error": run["error"]}
    hop = float(np.median(np.diff(platforms))) if len(platforms) > 1 else None
    return {"f": float(mir_eval.beat.f_measure(np.sort(reference), platforms, 0.07)),
            "hop": hop,
            "inRange": hop is not None and 0.33 <= hop <= 0.8,
            "finished": bool(run.get("completed")),
            "first": len(platforms) > 0 and float(np.min(np.abs(reference - platforms[0]))) <= 0.02,
            "bpm": run.get("bpm"), "firstBeat": run.get("firstBeat")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("set")
    ap.add_argument("--game", default="build/release/orbalo")
    ap.add_argument("--json")
    ap.add_argument("--limit", type=int, default=0, help="only the first N songs")
    args = ap.parse_args()
    with open(os.path.join(args.set, "truth.json")) as f:
        truth = json.load(f)
    names = sorted(truth)[: args.limit or None]
    results = {}
    with tempfile.TemporaryDirectory() as data:
        for i, name in enumerate(names):
            print(f"[{i + 1}/{len(names)}] {name}", file=sys.stderr)
            results[name] = figures(play(args.game, data, os.path.join(args.set, name + ".mp3")), truth[name])
    mean = lambda key: float(np.mean([float(r[key]) for r in results.values()])) if results else float("nan")
    print(f"{len(results)} songs")
    print(f"{'platform F':>10} {'hop 0.33-0.8 s':>15} {'finished':>9} {'first':>7}")
    print(f"{mean('f'):10.3f} {mean('inRange'):15.1%} {mean('finished'):9.1%} {mean('first'):7.1%}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
