/*
 * Turns an onset envelope into one beat likelihood per frame, using a network read from JSON.
 * Shipped loads through FromResource and FromText, which checks shapes up front because Apply
 * indexes the weights without bounds checks. Activation then has Features build the inputs,
 * resamples them if the model runs at another frame rate, calls Run and resamples the answer back.
 * Features lie frame by frame but the layers work channel by channel, so Run transposes them
 * first.
 */
#include "audio/native/BeatModel.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "audio/native/NativeLog.h"
#include "audio/native/OnsetStrength.h"
#include "engine/Resources.h"

namespace {

// Loudness below this, against the loudest frame, reads as silence in the features.
constexpr double kLoudnessRangeDb = 60;

// Negative input bends smoothly towards -1: -2 gives about -0.86. expm1 stays precise near 0,
// where exp(x) - 1 would lose digits.
float Elu(float x) {
    return x > 0 ? x : std::expm1(x);
}

// Values of a signal sampled `frames` times, read at `count` points `step` frames apart
// (linear between samples, the ends held).
std::vector<float> Resample(const float* values, size_t stride, size_t frames, size_t count, double step) {
    std::vector<float> out(count);
    for (size_t j = 0; j < count; ++j) {
        // Needs at least one frame, since frames - 1 would wrap around at zero; Activation returns
        // before that. With step 0.5, point 3 lies at 1.5 and takes half of sample 1 and half of
        // sample 2.
        const double at = std::min(static_cast<double>(frames - 1), j * step);
        const auto low = static_cast<size_t>(at);
        const size_t high = std::min(frames - 1, low + 1);
        const auto share = static_cast<float>(at - static_cast<double>(low));
        out[j] = values[low * stride] * (1 - share) + values[high * stride] * share;
    }
    return out;
}

void ReadConv(const nlohmann::json& layer, int in, int out, int kernel, int dilation,
              std::vector<float>& weight, std::vector<float>& bias) {
    weight = layer.at("weight").get<std::vector<float>>();
    bias = layer.at("bias").get<std::vector<float>>();
    if (weight.size() != static_cast<size_t>(in) * out * kernel || bias.size() != static_cast<size_t>(out) ||
        dilation < 1)
        throw std::runtime_error("a layer's weights do not match its shape");
    for (float w : weight)
        if (!std::isfinite(w)) throw std::runtime_error("a weight is not a number");
}

} // namespace

void BeatModel::Conv::Apply(const std::vector<float>& x, size_t frames, std::vector<float>& y) const {
    y.assign(static_cast<size_t>(out) * frames, 0.f);
    const auto n = static_cast<std::ptrdiff_t>(frames);
    for (int o = 0; o < out; ++o) {
        float* row = y.data() + static_cast<size_t>(o) * frames;
        std::fill(row, row + frames, bias[o]);
        for (int i = 0; i < in; ++i) {
            const float* source = x.data() + static_cast<size_t>(i) * frames;
            for (int k = 0; k < kernel; ++k) {
                const float w = weight[(static_cast<size_t>(o) * in + i) * kernel + k];
                const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(k - kernel / 2) * dilation;
                // Zero padding is done by skipping the frames whose source would fall outside the
                // song. With 10 frames, a shift of -4 fills t = 4..9 and a shift of 4 fills t =
                // 0..5; a shift longer than the song leaves an empty range.
                const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, -shift);
                const std::ptrdiff_t to = std::min(n, n - shift);
                for (std::ptrdiff_t t = from; t < to; ++t)
                    row[t] += w * source[t + shift];
            }
        }
    }
}

std::optional<BeatModel> BeatModel::FromText(const std::string& text, std::string& error) {
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        if (doc.at("format") != "orbalo-beat-tcn" || doc.at("version") != 1)
            throw std::runtime_error("not a beat model of a known version");
        BeatModel model;
        model.frameRate = doc.at("frameRate").get<double>();
        const int inputs = doc.at("inputs").get<int>();
        const int channels = doc.at("channels").get<int>();
        const int kernel = doc.at("kernel").get<int>();
        const auto dilations = doc.at("dilations").get<std::vector<int>>();
        const auto& blocks = doc.at("blocks");
        // An even kernel has no middle tap, so k - kernel / 2 would lean to one side in time. The
        // block count must match because dilations is indexed by block below.
        if (inputs != kFeatures || channels < 1 || channels > 256 || kernel < 1 || kernel % 2 == 0 ||
            !(model.frameRate > 1 && model.frameRate < 1000) || blocks.size() != dilations.size())
            throw std::runtime_error("its sizes do not fit the beat features");
        model.input = {inputs, channels, 3, 1, {}, {}};
        ReadConv(doc.at("input"), inputs, channels, 3, 1, model.input.weight, model.input.bias);
        for (size_t b = 0; b < blocks.size(); ++b) {
            Conv d{channels, channels, kernel, dilations[b], {}, {}}, m{channels, channels, 1, 1, {}, {}};
            ReadConv(blocks[b].at("dilated"), channels, channels, kernel, d.dilation, d.weight, d.bias);
            ReadConv(blocks[b].at("mix"), channels, channels, 1, 1, m.weight, m.bias);
            model.dilated.push_back(std::move(d));
            model.mix.push_back(std::move(m));
        }
        model.output = {channels, 1, 1, 1, {}, {}};
        ReadConv(doc.at("output"), channels, 1, 1, 1, model.output.weight, model.output.bias);
        return model;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<BeatModel> BeatModel::FromResource(std::string_view name) {
    std::string error = "missing";
    std::optional<BeatModel> model;
    // The error stays "missing" unless a text was found; then FromText replaces it with its own
    // reason.
    if (const std::optional<std::string> text = engine::Resources::Text(name)) model = FromText(*text, error);
    if (!model)
        NativeLog::Warning("nativecpp: beat model " + std::string(name) + " unusable (" + error +
                           "): using the hand-built beat detector");
    return model;
}

const BeatModel* BeatModel::Shipped() {
    // A failed load is remembered as well, so later calls neither read nor warn again.
    static const std::optional<BeatModel> shipped = FromResource(kResourceName);
    return shipped ? &*shipped : nullptr;
}

// Each row holds the bands, then the summed onsets, then the loudness. The weights rely on this
// column order, so a change here spoils a trained model.
std::vector<float> BeatModel::Features(const OnsetEnvelope& envelope) {
    const size_t frames = envelope.onset.size();
    std::vector<float> features(frames * kFeatures, 0.f);
    const auto column = [&](int feature, const auto& valueAt) {
        for (size_t t = 0; t < frames; ++t)
            features[t * kFeatures + feature] = valueAt(t);
    };
    // Each band against its own mean over the song, so a quiet band counts beside a loud one.
    for (int b = 0; b < kBands && b < static_cast<int>(envelope.bandOnset.size()); ++b) {
        const std::vector<float>& band = envelope.bandOnset[b];
        double mean = 0;
        for (float v : band)
            mean += v;
        mean /= std::max<size_t>(1, band.size());
        // A band without rises, or of another length than the onsets, keeps its zeros; this avoids
        // dividing by zero and reading past its end.
        if (mean <= 1e-9 || band.size() != frames) continue;
        column(b, [&](size_t t) { return std::log1p(static_cast<float>(band[t] / mean)); });
    }
    column(kBands, [&](size_t t) { return std::log1p(envelope.onset[t]); });
    const float loudest =
        frames ? *std::max_element(envelope.loudness.begin(), envelope.loudness.end()) : 0.f;
    // Decibels mapped onto 0..1: the loudest frame gives 1, a thousandth of it is -30 dB and gives
    // 0.5, and -60 dB or less gives 0. Zero loudness is caught first, as its logarithm is not
    // finite.
    column(kBands + 1, [&](size_t t) {
        if (loudest <= 0 || envelope.loudness[t] <= 0) return 0.f;
        const double db = 10 * std::log10(envelope.loudness[t] / loudest);
        return static_cast<float>(std::clamp(1 + db / kLoudnessRangeDb, 0.0, 1.0));
    });
    return features;
}

std::vector<float> BeatModel::Run(const std::vector<float>& features, size_t frames) const {
    // Channel after channel, each a row over the frames.
    std::vector<float> x(static_cast<size_t>(kFeatures) * frames);
    for (size_t t = 0; t < frames; ++t)
        for (int f = 0; f < kFeatures; ++f)
            x[static_cast<size_t>(f) * frames + t] = features[t * kFeatures + f];
    std::vector<float> hidden, inner, added;
    input.Apply(x, frames, hidden);
    for (float& v : hidden)
        v = Elu(v);
    // Each block keeps the channel count, so added matches hidden value by value. The dilated
    // layer looks across time, the mix layer only across the channels of one frame.
    for (size_t b = 0; b < dilated.size(); ++b) {
        dilated[b].Apply(hidden, frames, inner);
        for (float& v : inner)
            v = Elu(v);
        mix[b].Apply(inner, frames, added);
        for (size_t i = 0; i < hidden.size(); ++i)
            hidden[i] += Elu(added[i]);
    }
    std::vector<float> activation;
    output.Apply(hidden, frames, activation);
    for (float& v : activation)
        v = 1.f / (1.f + std::exp(-v));
    return activation;
}

std::vector<float> BeatModel::Activation(const OnsetEnvelope& envelope) const {
    const std::vector<float> features = Features(envelope);
    const size_t frames = envelope.onset.size();
    if (frames == 0) return {};
    // Within half a percent the frames are taken one for one; the answer is indexed by frame, so
    // the difference does not build up into a shift.
    if (std::abs(envelope.frameRate / frameRate - 1) < 0.005) return Run(features, frames);
    // Another frame rate (a file at another sample rate): the features are read at the model's.
    const double step = envelope.frameRate / frameRate;
    // With step 0.5, 101 frames become 201 points, the last one on frame 100. Rounding down keeps
    // the points inside the song.
    const auto count = static_cast<size_t>(static_cast<double>(frames - 1) / step) + 1;
    std::vector<float> resampled(count * kFeatures);
    for (int f = 0; f < kFeatures; ++f) {
        const std::vector<float> values = Resample(features.data() + f, kFeatures, frames, count, step);
        for (size_t j = 0; j < count; ++j)
            resampled[j * kFeatures + f] = values[j];
    }
    const std::vector<float> activation = Run(resampled, count);
    // The inverse step yields one value per envelope frame, as Analyse needs to add them to the
    // onsets by index. Frames past the last model point hold its value.
    return Resample(activation.data(), 1, count, frames, 1 / step);
}
