#!/usr/bin/python3
"""Builds the beat-detection evaluation set: music with known beats.

Accompaniments rendered by `mma` from chord charts in many groove styles, and the real MIDI
songs of the Debian packages openttd-openmsx, planetblupi-music-midi and freedoom (--sources),
each retimed to a tempo drawn from 50-210 bpm, rendered with FluidSynth and a General MIDI bank,
given a random lead-in of silence and encoded to MP3 with lame; --augment varies the bank, the
level and the swing and adds a level change and a hiss, song by song. The true beats come from the MIDI file's own
tempo map: every quarter note (every dotted quarter in 6/8, 9/8 and 12/8), shifted by the
lead-in, from the first note to the last sound.

Writes OUT/<name>.mp3 and OUT/truth.json ({name: {"bpm": ..., "beats": [...]}}); a song that an
earlier run rendered (OUT/<name>.truth.json beside it) is kept, so a second run adds what is missing.
Usage: make_set.py OUT [--seed N] [--jobs N] [--seconds S] [--sources mma,openmsx,blupi,freedoom]
                   [--all-styles] [--copies N] [--augment]
"""
import argparse
import glob
import json
import os
import random
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

import mido

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
MMA_STYLES = [
    "50srock", "60srock", "8beat", "afro-cuban", "ballad", "basicrock", "bebop", "beguine",
    "bigband", "bluegrass", "blues", "boggiewoggie", "bolero", "bossanova", "broadway",
    "bubblerock", "calypso", "chacha", "charleston", "countryswing", "countrywaltz", "dixie",
    "easyswing", "folk", "folkrock", "foxtrot", "frenchwaltz", "hillcountry", "jazzcombo",
    "jazzrock", "jazzwaltz", "jive", "latinwaltz", "mambo", "march", "merengue", "polka",
    "popballad", "rhumba", "rock-128", "samba", "shuffleboggie", "ska", "slowblues",
    "softrock", "swing", "tango", "trance", "waltz", "zydeco",
]
CHARTS = {
    4: ["C", "Am", "F", "G7", "C", "Em", "Dm7", "G7", "F", "G", "Em", "Am", "Dm", "G7", "C", "C"],
    3: ["C", "C", "G7", "G7", "C", "C", "F", "F", "C", "Am", "Dm", "G7", "C", "G7", "C", "C"],
}
SONG_DIRS = ["/usr/share/games/openttd/baseset/openmsx", "/usr/share/planetblupi/music"]
# Every source of songs by name: the folders above, the music lumps of the Freedoom WADs (MIDI
# songs by many composers), and mma grooves ("mma"; every style of its library with --all-styles).
SOURCES = {"openmsx": SONG_DIRS[0], "blupi": SONG_DIRS[1],
           "freedoom": "/usr/share/games/doom/freedoom1.wad,/usr/share/games/doom/freedoom2.wad"}
# General MIDI banks drawn from with --augment (the first is the only one without it).
SOUNDFONTS = [SOUNDFONT, "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3", "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"]


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wad_midis(wad, folder):
    """Writes the MIDI music lumps (D_*) of a Doom WAD into folder; returns their paths."""
    import struct
    data = open(wad, "rb").read()
    count, offset = struct.unpack("<ii", data[4:12])
    paths = []
    for i in range(count):
        start, size, name = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
        name = name.rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("D_") and data[start:start + 4] == b"MThd":
            path = os.path.join(folder, f"{os.path.basename(wad)[:-4]}-{name[2:].lower()}.mid")
            with open(path, "wb") as f:
                f.write(data[start:start + size])
            paths.append(path)
    return paths


def source_songs(source, scratch):
    if source == "freedoom":
        os.makedirs(scratch, exist_ok=True)
        return [p for wad in SOURCES[source].split(",") if os.path.exists(wad) for p in wad_midis(wad, scratch)]
    return sorted(glob.glob(os.path.join(SOURCES[source], "*.mid")))


def swing(path, amount):
    """Delays every off-beat eighth by `amount` of a beat (0.17 is a light triplet swing): the
    time within each beat is bent so that its half moves to 0.5 + amount. Beats stay."""
    mid = mido.MidiFile(path)
    tpq = mid.ticks_per_beat
    for track in mid.tracks:
        tick, absolute = 0, []
        for msg in track:
            tick += msg.time
            absolute.append(tick)
        moved = []
        for t in absolute:
            beat, phase = divmod(t / tpq, 1.0)
            phase = phase * (0.5 + amount) / 0.5 if phase < 0.5 else \
                0.5 + amount + (phase - 0.5) * (0.5 - amount) / 0.5
            moved.append(round((beat + phase) * tpq))
        last = 0
        for msg, t in zip(track, moved):
            t = max(t, last)
            msg.time, last = t - last, t
    mid.save(path)


def beats_per_bar(style):
    return 3 if "waltz" in style else 4


def mma_midi(style, bpm, bars, path):
    chart = CHARTS[beats_per_bar(style)]
    lines = [f"Tempo {bpm}", f"Groove {style}"]
    for bar in range(bars):
        lines.append(f"{bar + 1} {chart[bar % len(chart)]}")
    with tempfile.NamedTemporaryFile("w", suffix=".mma", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        source = f.name
    try:
        run("mma", "-f", path, source)
    finally:
        os.unlink(source)


def main_tempo(mid):
    """Microseconds per quarter in force for the most ticks."""
    changes = []
    for track in mid.tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == "set_tempo":
                changes.append((tick, msg.tempo))
    changes.sort()
    if not changes:
        return 500000
    end = max(sum(m.time for m in t) for t in mid.tracks)
    spans = {}
    for i, (tick, tempo) in enumerate(changes):
        until = changes[i + 1][0] if i + 1 < len(changes) else end
        spans[tempo] = spans.get(tempo, 0) + max(0, until - tick)
    return max(spans, key=spans.get)


def retime(source, target_bpm, path):
    """Scales every tempo of the file so its main tempo becomes target_bpm; returns that bpm."""
    mid = mido.MidiFile(source)
    factor = (60e6 / target_bpm) / main_tempo(mid)
    for track in mid.tracks:
        for msg in track:
            if msg.type == "set_tempo":
                msg.tempo = max(1, min(0xFFFFFF, round(msg.tempo * factor)))
    mid.save(path)


def beat_unit(mid):
    for track in mid.tracks:
        for msg in track:
            if msg.type == "time_signature":
                if msg.denominator == 8 and msg.numerator in (6, 9, 12):
                    return 1.5
                return 1.0
    return 1.0


def truth(path, lead_in, seconds):
    """True beats (seconds in the rendered file) and the main tempo of a MIDI file."""
    mid = mido.MidiFile(path)
    tpq = mid.ticks_per_beat
    events = []  # (tick, kind, value)
    for track in mid.tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == "set_tempo":
                events.append((tick, 0, msg.tempo))
            elif msg.type == "note_on" and msg.velocity > 0:
                events.append((tick, 1, 0))
    events.sort()
    notes = [t for t, kind, _ in events if kind == 1]
    if not notes:
        return None
    tempos = [(0, 500000)] + [(t, v) for t, kind, v in events if kind == 0]
    tempos.sort(key=lambda x: x[0])

    def tick_to_seconds(tick):
        seconds_at, last_tick, tempo = 0.0, 0, 500000
        for t, v in tempos:
            if t > tick:
                break
            seconds_at += (t - last_tick) * tempo / 1e6 / tpq
            last_tick, tempo = t, v
        return seconds_at + (tick - last_tick) * tempo / 1e6 / tpq

    step = beat_unit(mid) * tpq
    first, last = notes[0], notes[-1]
    beats = []
    k = int(first // step)
    while k * step <= last + step:
        t = tick_to_seconds(k * step)
        if k * step >= first - 1 and t <= seconds:
            beats.append(round(t + lead_in, 4))
        k += 1
    bpm = 60e6 / main_tempo(mid) / beat_unit(mid)
    return {"bpm": bpm, "beats": beats}


def roughen(wav, rng):
    """A level change part-way (half the songs) and a hiss 30-50 dB down (half the songs)."""
    length = float(subprocess.run(["soxi", "-D", wav], capture_output=True, text=True, check=True).stdout)
    work = wav + ".work.wav"
    if rng.random() < 0.5:
        at = rng.uniform(0.2, 0.8) * length
        run("sox", wav, work + ".a.wav", "trim", "0", f"{at:.3f}")
        run("sox", wav, work + ".b.wav", "trim", f"{at:.3f}", "vol", f"{rng.uniform(0.25, 1.5):.2f}")
        run("sox", work + ".a.wav", work + ".b.wav", work)
        os.replace(work, wav)
        os.unlink(work + ".a.wav")
        os.unlink(work + ".b.wav")
    if rng.random() < 0.5:
        level = 10 ** (-rng.uniform(30, 50) / 20)
        run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", work + ".n.wav", "synth", f"{length:.3f}",
            "whitenoise", "vol", f"{level:.5f}")
        run("sox", "-m", wav, work + ".n.wav", work)
        os.replace(work, wav)
        os.unlink(work + ".n.wav")


def render(job, out, seconds, augment=False):
    name, make_midi, lead_in = job
    done = os.path.join(out, name + ".truth.json")
    if os.path.exists(done):  # rendered by an earlier run
        with open(done) as f:
            return name, json.load(f)
    midi = os.path.join(out, name + ".mid")
    wav = os.path.join(out, name + ".wav")
    padded = os.path.join(out, name + ".padded.wav")
    mp3 = os.path.join(out, name + ".mp3")
    try:
        make_midi(midi)
    except subprocess.CalledProcessError as e:
        print(f"{name}: skipped ({e.cmd[0]} failed)", flush=True)
        return name, None
    soundfont, gain, rng = SOUNDFONT, 0.8, None
    if augment:  # its own draw per song, so the songs of the plain set stay as they were
        rng = random.Random(name)
        soundfont = rng.choice([f for f in SOUNDFONTS if os.path.exists(f)])
        gain = rng.uniform(0.3, 1.0)
        if rng.random() < 0.25:
            swing(midi, rng.uniform(0.08, 0.17))
    run("fluidsynth", "-ni", "-g", f"{gain:.2f}", "-r", "44100", "-F", wav, soundfont, midi)
    run("sox", wav, padded, "trim", "0", str(seconds), "pad", f"{lead_in:.3f}", "0", "fade", "t", "0", "-0", "0.5")
    if rng:
        roughen(padded, rng)
    run("lame", "--quiet", "-b", "160", padded, mp3)
    result = truth(midi, lead_in, seconds)
    for f in (wav, padded, midi):
        os.unlink(f)
    with open(done, "w") as f:
        json.dump(result, f)
    return name, result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=18)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--seconds", type=float, default=75)
    ap.add_argument("--mma", type=int, default=len(MMA_STYLES), help="number of mma grooves")
    ap.add_argument("--sources", default="mma,openmsx,blupi", help=f"comma-separated, of mma,{','.join(SOURCES)}")
    ap.add_argument("--all-styles", action="store_true", help="every groove file of mma's library")
    ap.add_argument("--copies", type=int, default=1, help="renderings of each song, each at its own tempo")
    ap.add_argument("--augment", action="store_true",
                    help="per song: a General MIDI bank, level, swing, a level change, a hiss")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    jobs = []
    sources = args.sources.split(",")
    suffix = (lambda copy: f"-{copy}") if args.copies > 1 else (lambda copy: "")
    if "mma" in sources:
        styles = sorted(os.path.basename(f)[:-4] for f in glob.glob("/usr/share/mma/lib/stdlib/*.mma")) \
            if args.all_styles else [s for s in MMA_STYLES if os.path.exists(f"/usr/share/mma/lib/stdlib/{s}.mma")]
        for style in styles[: len(styles) if args.all_styles else args.mma]:
            for copy in range(args.copies):
                bpm = rng.randint(50, 210)
                bars = int(args.seconds * bpm / 60 / beats_per_bar(style)) + 2
                jobs.append((f"mma-{style}-{bpm}{suffix(copy)}",
                             lambda p, s=style, b=bpm, n=bars: mma_midi(s, b, n, p), rng.uniform(0, 2.5)))
    scratch = os.path.join(args.out, "sources")
    for source in (s for s in SOURCES if s in sources):
        for path in source_songs(source, scratch):
            for copy in range(args.copies):
                bpm = rng.randint(50, 210)
                stem = os.path.splitext(os.path.basename(path))[0]
                jobs.append((f"song-{stem}-{bpm}{suffix(copy)}", lambda p, s=path, b=bpm: retime(s, b, p),
                             rng.uniform(0, 2.5)))
    truths = {}
    with ThreadPoolExecutor(args.jobs) as pool:
        for name, result in pool.map(lambda j: render(j, args.out, args.seconds, args.augment), jobs):
            if result and len(result["beats"]) >= 8:
                truths[name] = result
            elif os.path.exists(os.path.join(args.out, name + ".mp3")):
                os.unlink(os.path.join(args.out, name + ".mp3"))
    with open(os.path.join(args.out, "truth.json"), "w") as f:
        json.dump(truths, f, indent=1)
    print(f"{len(truths)} songs in {args.out}")


if __name__ == "__main__":
    main()
