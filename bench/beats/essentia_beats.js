// Peer for the beat evaluation: Essentia's multi-feature beat tracker (RhythmExtractor2013,
// method "multifeature") from the npm package essentia.js, on WAV files (mono or stereo, any
// rate; Essentia expects 44.1 kHz). Prints one JSON object per line:
// {"file", "bpm", "beats", "confidence", "seconds"} or {"file", "error"}.
// Usage: node essentia_beats.js FILE.wav...
"use strict";
const fs = require("fs");
const { Essentia, EssentiaWASM } = require("essentia.js");
const wav = require("node-wav");

const essentia = new Essentia(EssentiaWASM);
for (const file of process.argv.slice(2)) {
    try {
        const decoded = wav.decode(fs.readFileSync(file));
        const channels = decoded.channelData;
        const mono = new Float32Array(channels[0].length);
        for (const channel of channels)
            for (let i = 0; i < mono.length; ++i) mono[i] += channel[i] / channels.length;
        const start = process.hrtime.bigint();
        const signal = essentia.arrayToVector(mono);
        const rhythm = essentia.RhythmExtractor2013(signal, 250, "multifeature", 40);
        const beats = Array.from(essentia.vectorToArray(rhythm.ticks));
        const seconds = Number(process.hrtime.bigint() - start) / 1e9;
        signal.delete();
        console.log(JSON.stringify({ file, bpm: rhythm.bpm, beats, confidence: rhythm.confidence, seconds }));
    } catch (e) {
        console.log(JSON.stringify({ file, error: String(e) }));
    }
}
