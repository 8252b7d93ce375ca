/*
 * Feeds stereo float samples to LAME block by block, collects the bytes it returns, and finishes
 * with a flush and the info frame. Encode opens its own encoder handle per call, so parallel calls
 * do not share encoder state held in a handle. The settings have to precede lame_init_params, and
 * the flush has to precede the info frame.
 */
#include "tools/demo/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

struct LameApi {
// The :: reaches the library's global function, since the member being declared bears the same
// name.
#define ORBALO_LAME(name) decltype(&::name) name = &::name
    ORBALO_LAME(lame_init);
    ORBALO_LAME(lame_close);
    ORBALO_LAME(lame_set_in_samplerate);
    ORBALO_LAME(lame_set_out_samplerate);
    ORBALO_LAME(lame_set_num_channels);
    ORBALO_LAME(lame_set_mode);
    ORBALO_LAME(lame_set_VBR);
    ORBALO_LAME(lame_set_brate);
    ORBALO_LAME(lame_set_quality);
    ORBALO_LAME(lame_set_bWriteVbrTag);
    ORBALO_LAME(lame_init_params);
    ORBALO_LAME(lame_encode_buffer_ieee_float);
    ORBALO_LAME(lame_encode_flush);
    ORBALO_LAME(lame_get_lametag_frame);
#undef ORBALO_LAME
};

const LameApi& Lame() {
    static const LameApi api;
    return api;
}

} // namespace

void Mp3Encoder::Prepare() {
    const LameApi& lame = Lame();
    // The handle's deleter is lame_close, so it is released on the throwing path too.
    std::unique_ptr<lame_global_flags, decltype(lame.lame_close)> flags(lame.lame_init(), lame.lame_close);
    if (!flags || lame.lame_init_params(flags.get()) < 0)
        throw std::runtime_error("the MP3 encoder did not start");
}

std::vector<uint8_t> Mp3Encoder::Encode(const Pcm& pcm, int kilobitsPerSecond,
                                        const std::function<void(double)>& progress) {
    const LameApi& lame = Lame();
    std::unique_ptr<lame_global_flags, decltype(lame.lame_close)> flags(lame.lame_init(), lame.lame_close);
    if (!flags) throw std::runtime_error("the MP3 encoder did not start");
    lame.lame_set_in_samplerate(flags.get(), Pcm::SampleRate);
    lame.lame_set_out_samplerate(flags.get(), Pcm::SampleRate);
    lame.lame_set_num_channels(flags.get(), 2);
    lame.lame_set_mode(flags.get(), JOINT_STEREO);
    lame.lame_set_VBR(flags.get(), vbr_off);
    lame.lame_set_brate(flags.get(), kilobitsPerSecond);
    lame.lame_set_quality(flags.get(), 2);
    lame.lame_set_bWriteVbrTag(flags.get(), 1);
    if (lame.lame_init_params(flags.get()) < 0)
        throw std::runtime_error("the MP3 encoder refused its settings");

    std::vector<uint8_t> mp3;
    constexpr int Block = 8192;
    // LAME's documented worst case is 1.25 times the samples plus 7200 bytes: 10240 + 7200 = 17440
    // here.
    std::vector<unsigned char> buffer(Block * 5 / 4 + 7200);
    const size_t total = pcm.left.size();
    for (size_t at = 0; at < total; at += Block) {
        // The last block may be short: 20000 frames go in as 8192, 8192 and 3616. The left channel
        // sets the count, so the right one must be at least as long.
        int frames = static_cast<int>(std::min<size_t>(Block, total - at));
        int written =
            lame.lame_encode_buffer_ieee_float(flags.get(), pcm.left.data() + at, pcm.right.data() + at,
                                               frames, buffer.data(), static_cast<int>(buffer.size()));
        // Zero is a normal result while the encoder still gathers samples; negative values are
        // errors.
        if (written < 0) throw std::runtime_error("the MP3 encoder failed");
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
        if (progress)
            progress(static_cast<double>(at + static_cast<size_t>(frames)) / static_cast<double>(total));
    }
    // Samples still held inside the encoder come out here; without this the song would lose its
    // end.
    int written = lame.lame_encode_flush(flags.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) throw std::runtime_error("the MP3 encoder failed");
    mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);

    // The info frame was reserved at the start of the stream; fill it in now that the length
    // and the encoder delay are known.
    std::vector<unsigned char> tag(8192);
    size_t tagSize = lame.lame_get_lametag_frame(flags.get(), tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= mp3.size())
        std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), mp3.begin());
    return mp3;
}
