/*
 * Reads the shipped resources and turns music into numbers that tests can compare. An MP3 is
 * decoded to one averaged channel, onset times are picked from that signal, and the nearest-time
 * search then tells how far a given moment is from an onset. File and decoding failures come back
 * as empty results, so callers need to check for emptiness themselves.
 */
#include "tests/builtin/BuiltinContent.h"

#include <aubio/aubio.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Files.h"
#include "engine/Paths.h"

namespace builtin {

const DemoPlan& Plan() {
    // Read on the first call and kept for the rest of the process, so the returned reference stays
    // valid.
    static const DemoPlan plan = DemoPlan::Read(engine::Paths::ResourceDir() / "content" / "songs.json");
    return plan;
}

std::string ResourceText(const std::string& name) {
    return engine::Files::ReadAll(engine::Paths::ResourceDir() / name).value_or("");
}

std::vector<uint8_t> ResourceBytes(const std::string& name) {
    std::string text = ResourceText(name);
    return {text.begin(), text.end()};
}

DecodedMusic DecodeMp3(const std::filesystem::path& file) {
    DecodedMusic music;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) return music;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0);
    // Clearing the list first leaves 44100 Hz float as the only output format, which the loop
    // below relies on when it reads the block as floats.
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle, file.c_str()) == MPG123_OK) {
        int encoding = 0;
        mpg123_getformat(handle, &music.sampleRate, &music.channels, &encoding);
        std::vector<float> block(8192);
        size_t done = 0;
        while (true) {
            int status = mpg123_read(handle, block.data(), block.size() * sizeof(float), &done);
            // The count comes in bytes. The lower bound of 1 avoids dividing by zero if no format
            // was reported.
            size_t frames = done / sizeof(float) / static_cast<size_t>(std::max(1, music.channels));
            for (size_t i = 0; i < frames; ++i) {
                float sum = 0;
                for (int c = 0; c < music.channels; ++c)
                    sum += block[i * static_cast<size_t>(music.channels) + static_cast<size_t>(c)];
                music.mono.push_back(sum / static_cast<float>(music.channels));
            }
            // A format notice is not the end of the stream. The status is checked only after the
            // samples are stored, so a last partly filled block is kept.
            if (status == MPG123_NEW_FORMAT) continue;
            if (status != MPG123_OK) break;
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return music;
}

std::vector<double> Onsets(const DecodedMusic& music) {
    constexpr uint_t Window = 512, Hop = 128;
    std::vector<double> onsets;
    aubio_onset_t* onset = new_aubio_onset("complex", Window, Hop, static_cast<uint_t>(music.sampleRate));
    fvec_t* in = new_fvec(Hop);
    fvec_t* out = new_fvec(2);
    // Only whole hops are analysed; a tail of fewer than 128 samples is left out.
    for (size_t at = 0; at + Hop <= music.mono.size(); at += Hop) {
        std::copy_n(music.mono.begin() + static_cast<long>(at), Hop, in->data);
        aubio_onset_do(onset, in, out);
        if (out->data[0] != 0) onsets.push_back(aubio_onset_get_last_s(onset));
    }
    del_fvec(out);
    del_fvec(in);
    del_aubio_onset(onset);
    aubio_cleanup();
    return onsets;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text isn't replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

double NearestDistance(const std::vector<double>& sortedTimes, double t) {
    // The nearest time is either the first one not before t or the one just ahead of it. For 1, 2,
    // 4 and t = 2.6 the distances are 1.4 and 0.6, so 0.6 is returned; an empty list gives
    // infinity.
    auto next = std::lower_bound(sortedTimes.begin(), sortedTimes.end(), t);
    double best = std::numeric_limits<double>::infinity();
    if (next != sortedTimes.end()) best = *next - t;
    if (next != sortedTimes.begin()) best = std::min(best, t - *std::prev(next));
    return best;
}

} // namespace builtin
