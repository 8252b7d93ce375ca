#pragma once
// A learned beat activation: a small temporal convolutional network that reads the onset
// features frame by frame (each band's rise, the summed onsets, the loudness) and answers, per
// frame, how likely a beat falls there (0..1). Dilated convolutions let every frame see about
// six seconds of music on each side, so the network can tell the beat from its off-beats and
// eighths where the onsets alone cannot.
//
// Its weights come from a JSON file written by bench/beats/train_model.py:
//   {"format": "orbalo-beat-tcn", "version": 1, "frameRate": fps the features were made at,
//    "inputs": feature count, "channels": C, "kernel": K, "dilations": [d...],
//    "input": {"weight": [C][inputs][3], "bias": [C]},
//    "blocks": [{"dilated": {"weight": [C][C][K], "bias": [C]},
//                "mix": {"weight": [C][C][1], "bias": [C]}}...],
//    "output": {"weight": [1][C][1], "bias": [1]}}
// with every weight list flattened in that order. Each block adds ELU(mix(ELU(dilated(x)))) to x;
// convolutions pad with zeros to keep the length; the output goes through a sigmoid.
// Deterministic and single-threaded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OnsetEnvelope;

class BeatModel {
public:
    // The model shipped in the game's resources, loaded once; nothing (with one warning) when
    // the file is missing or damaged, and the hand-built detector answers instead.
    static const BeatModel* Shipped();
    static constexpr std::string_view kResourceName = "models/beats.json";

    // The model in the built-in resource `name`; nothing, with a warning, when it is missing or damaged.
    static std::optional<BeatModel> FromResource(std::string_view name);
    // Nothing, with `error` set, when `text` is not a whole model.
    static std::optional<BeatModel> FromText(const std::string& text, std::string& error);

    // The network's input: kFeatures values per onset frame, frame after frame.
    static constexpr int kBands = 7;
    static constexpr int kFeatures = kBands + 2;
    static std::vector<float> Features(const OnsetEnvelope& envelope);

    // The beat activation per onset frame of `envelope` (features are read at the model's own
    // frame rate and the answer brought back to the envelope's frames).
    std::vector<float> Activation(const OnsetEnvelope& envelope) const;

private:
    struct Conv {
        int in = 0, out = 0, kernel = 1, dilation = 1;
        std::vector<float> weight, bias;
        // y[o][t] = bias[o] + sum over i, k of weight[o][i][k] * x[i][t + (k - kernel / 2) * dilation].
        void Apply(const std::vector<float>& x, size_t frames, std::vector<float>& y) const;
    };
    std::vector<float> Run(const std::vector<float>& features, size_t frames) const;

    double frameRate = 0;
    Conv input;
    std::vector<Conv> dilated, mix;
    Conv output;
};
