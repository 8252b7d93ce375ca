#!/usr/bin/python3
"""Trains the game's learned beat activation (audio/native/BeatModel) on sets made by make_set.py.

For every song of each SET/truth.json the game's own tool writes the network's input (the onset
features, `orbalo-content beats --features`), so training reads exactly what the game computes.
The target is 1 on the frame of each true beat and 0.5 on its two neighbours. The network is a
temporal convolutional network: a 3-frame convolution to C channels, then blocks of a dilated
K-frame convolution and a 1-frame mix, each added to its input (ELU after each), and a 1-frame
output with a sigmoid. It is trained on random 20-second stretches with a weighted binary cross
entropy; the weights that do best on a tenth of the songs, kept aside, are written as the JSON
file that BeatModel.h describes.

Reproducible: fixed seed, 4 threads, Debian's python3-torch 1.13.1 and python3-numpy 1.24.2
(bookworm). A second run of the README's command on the same set wrote the shipped file byte for
byte; another thread count or another torch may change the last digits of the weights.
Usage: train_model.py SET... [--tool build/release/orbalo-content] [--out resources/models/beats.json]
                      [--steps N] [--seed N]
"""
import argparse
import json
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import torch
from torch import nn

CHANNELS, KERNEL, DILATIONS = 20, 5, [1, 2, 4, 8, 16, 32, 64]
DROPOUT = 0.15  # while training only: a few hundred songs are soon learned by heart
STRETCH = 1720  # frames, 20 s at 86 frames a second


def features_of(tool, folder, names, jobs):
    """Each song's features (frames x features), frame rate and first frame time; cached in the set."""
    cache = os.path.join(folder, "features")
    os.makedirs(cache, exist_ok=True)
    missing = [n for n in names if not os.path.exists(os.path.join(cache, n + ".mp3.features"))]
    chunks = [missing[i::jobs] for i in range(jobs) if missing[i::jobs]]

    def write(chunk):
        subprocess.run([tool, "beats", "--hand-built", "--features", cache] + [os.path.join(folder, n + ".mp3") for n in chunk],
                       check=False, capture_output=True)

    with ThreadPoolExecutor(jobs) as pool:
        list(pool.map(write, chunks))
    songs = {}
    for name in names:
        path = os.path.join(cache, name + ".mp3.features")
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            header = f.readline().split()
            frames, count, rate, first = int(header[1]), int(header[2]), float(header[3]), float(header[4])
            values = np.frombuffer(f.read(), dtype="<f4").reshape(frames, count)
        songs[name] = (values, rate, first)
    return songs


def target(beats, frames, rate, first):
    y = np.zeros(frames, dtype=np.float32)
    for t in beats:
        i = int(round((t - first) * rate))
        for j, v in ((i - 1, 0.5), (i + 1, 0.5), (i, 1.0)):
            if 0 <= j < frames:
                y[j] = max(y[j], v)
    return y


class Block(nn.Module):
    def __init__(self, dilation):
        super().__init__()
        self.dilated = nn.Conv1d(CHANNELS, CHANNELS, KERNEL, dilation=dilation, padding=dilation * (KERNEL // 2))
        self.mix = nn.Conv1d(CHANNELS, CHANNELS, 1)
        self.dropout = nn.Dropout(DROPOUT)

    def forward(self, x):
        return x + nn.functional.elu(self.mix(self.dropout(nn.functional.elu(self.dilated(x)))))


class BeatNet(nn.Module):
    def __init__(self, inputs):
        super().__init__()
        self.input = nn.Conv1d(inputs, CHANNELS, 3, padding=1)
        self.blocks = nn.ModuleList(Block(d) for d in DILATIONS)
        self.output = nn.Conv1d(CHANNELS, 1, 1)

    def forward(self, x):  # batch x inputs x frames -> batch x frames (logits)
        x = nn.functional.elu(self.input(x))
        for block in self.blocks:
            x = block(x)
        return self.output(x)[:, 0]


def export(net, rate, inputs, path):
    def layer(conv):
        return {"weight": [float(f"{v:.6g}") for v in conv.weight.detach().numpy().ravel()],
                "bias": [float(f"{v:.6g}") for v in conv.bias.detach().numpy().ravel()]}

    doc = {"format": "orbalo-beat-tcn", "version": 1, "frameRate": rate, "inputs": inputs, "channels": CHANNELS,
           "kernel": KERNEL, "dilations": DILATIONS, "input": layer(net.input),
           "blocks": [{"dilated": layer(b.dilated), "mix": layer(b.mix)} for b in net.blocks],
           "output": layer(net.output)}
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sets", nargs="+")
    ap.add_argument("--tool", default="build/release/orbalo-content")
    ap.add_argument("--out", default="resources/models/beats.json")
    ap.add_argument("--steps", type=int, default=3000)
    ap.add_argument("--batch", type=int, default=16)
    ap.add_argument("--seed", type=int, default=28)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    torch.manual_seed(args.seed)
    torch.set_num_threads(4)
    rng = np.random.default_rng(args.seed)

    data = []
    for folder in args.sets:
        with open(os.path.join(folder, "truth.json")) as f:
            truth = json.load(f)
        names = sorted(truth)
        for name, (x, rate, first) in sorted(features_of(args.tool, folder, names, args.jobs).items()):
            data.append((name, x, target(truth[name]["beats"], len(x), rate, first), rate))
    rates = {round(d[3], 3) for d in data}
    assert len(rates) == 1, f"songs at several frame rates: {rates}"
    rate = data[0][3]
    inputs = data[0][1].shape[1]
    # One song in ten checks the training; the held-out sources never come here.
    order = rng.permutation(len(data))
    checking = [data[i] for i in order[: len(data) // 10]]
    training = [data[i] for i in order[len(data) // 10:]]
    print(f"{len(training)} songs to train on, {len(checking)} to check, {rate:.3f} frames/s")

    net = BeatNet(inputs)
    print(f"{sum(p.numel() for p in net.parameters())} weights")
    beats = np.concatenate([d[2] for d in training])
    positive = float((beats == 1).mean())
    loss_of = nn.BCEWithLogitsLoss(pos_weight=torch.tensor(0.25 / max(positive, 1e-3)))
    optimiser = torch.optim.AdamW(net.parameters(), lr=3e-3, weight_decay=1e-3)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, max_lr=3e-3, total_steps=args.steps)

    def batch(songs, count):
        xs, ys = [], []
        for _ in range(count):
            _, x, y, _ = songs[rng.integers(len(songs))]
            start = int(rng.integers(max(1, len(x) - STRETCH)))
            xx, yy = np.zeros((STRETCH, inputs), np.float32), np.zeros(STRETCH, np.float32)
            xx[: len(x) - start] = x[start: start + STRETCH]
            yy[: len(y) - start] = y[start: start + STRETCH]
            xs.append(xx.T)
            ys.append(yy)
        return torch.from_numpy(np.stack(xs)), torch.from_numpy(np.stack(ys))

    def check_loss():
        net.eval()
        with torch.no_grad():
            total = 0.0
            for _, x, y, _ in checking:
                total += float(loss_of(net(torch.from_numpy(x.T.copy())[None]), torch.from_numpy(y)[None]))
            net.train()
            return total / max(1, len(checking))

    best = float("inf")  # the weights that did best on the songs kept for checking are kept
    for step in range(args.steps):
        x, y = batch(training, args.batch)
        loss = loss_of(net(x), y)
        optimiser.zero_grad()
        loss.backward()
        optimiser.step()
        schedule.step()
        if step % 250 == 0 or step == args.steps - 1:
            checked = check_loss()
            print(f"step {step}: loss {float(loss):.4f}, checking {checked:.4f}", flush=True)
            if checked < best:  # written at once: a long run can be stopped and keep its best
                best = checked
                net.eval()
                export(net, rate, inputs, args.out)
                net.train()
                print(f"  kept step {step} in {args.out}", flush=True)
    print(f"written {args.out} ({os.path.getsize(args.out)} bytes)")


if __name__ == "__main__":
    main()
