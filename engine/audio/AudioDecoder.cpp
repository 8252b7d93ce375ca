/*
 * Turns an audio file into float frames through one of two libraries, chosen from the file's first
 * bytes. Opening picks the library, fixes the output format and works out how long the file claims
 * to be; reading and seeking then branch on that same choice. The library handles and the scratch
 * buffer live in a private struct that each opening replaces, so a file has to be opened
 * successfully before frames are read. Averaging down to one channel happens after decoding,
 * whichever library delivered the samples.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mpg123.h>
#include <mutex>
#include <sndfile.h>
#include <vector>

namespace engine {
namespace {

// Which library handles the open file; Unknown also stands for a decoder that has opened nothing
// yet, which Read answers with -1.
enum class Kind { Unknown, Sndfile, Mpeg };

// Signatures are checked before the extension, so a FLAC file named song.mp3 still goes to
// libsndfile. `size` can be smaller than the buffer for a tiny file, and a signature longer than
// that does not match.
Kind Sniff(const unsigned char* head, size_t size, const std::filesystem::path& path) {
    auto starts = [&](const char* magic) {
        size_t n = std::strlen(magic);
        return size >= n && std::memcmp(head, magic, n) == 0;
    };
    if (starts("RIFF") || starts("RIFX") || starts("RF64") || starts("OggS") || starts("fLaC") ||
        starts("FORM"))
        return Kind::Sndfile;
    if (starts("ID3")) return Kind::Mpeg;
    // An MPEG frame starts with eleven set bits: 0xFF, then a byte whose top three bits are set,
    // such as 0xFB.
    if (size >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) return Kind::Mpeg;
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Some MP3 files start with padding before the first frame; mpg123 finds the sync itself.
    if (ext == ".mp3") return Kind::Mpeg;
    return Kind::Unknown;
}

// Frames that a RIFF WAV file's data chunk says it holds, -1 when it does not say. libsndfile
// quietly plays a cut-off WAV as a shorter one; the header is how a cut is noticed.
int64_t DeclaredWavFrames(const std::filesystem::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    auto le32 = [](const unsigned char* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    };
    unsigned char head[12];
    int64_t frames = -1;
    unsigned blockAlign = 0;
    // RF64 and RIFX files fail this test and yield -1, which leaves libsndfile's own count in
    // force.
    if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0) {
        unsigned char chunk[8];
        // The cap of 64 chunks bounds the walk through a damaged file.
        for (int i = 0; i < 64 && std::fread(chunk, 1, 8, f) == 8; ++i) {
            uint32_t size = le32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                unsigned char fmt[16];
                if (size < 16 || std::fread(fmt, 1, 16, f) != 16) break;
                // Bytes 12 and 13 hold the bytes per frame, 4 for 16-bit stereo; a data chunk of
                // 176400 bytes then makes 44100 frames. A data chunk that comes before this one
                // finds 0 here and the result stays -1.
                blockAlign = static_cast<unsigned>(fmt[12]) | static_cast<unsigned>(fmt[13]) << 8;
                size -= 16;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                // 0 and 0xFFFFFFFF mark a file written as a stream, with no length known.
                if (blockAlign > 0 && size != 0 && size != 0xFFFFFFFFu) frames = size / blockAlign;
                break;
            }
            // RIFF chunks are padded to an even length, so one of 5 bytes is skipped as 6.
            if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) break;
        }
    }
    std::fclose(f);
    return frames;
}

void InitMpg123Once() {
    static std::once_flag once;
    // call_once lets decoders opened on different threads share a single library set-up.
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

struct AudioDecoder::Impl {
    Kind kind = Kind::Unknown;
    SNDFILE* sndfile = nullptr;
    mpg123_handle* mpeg = nullptr;
    int fileChannels = 0;
    bool mixToMono = false;
    bool scanned = false;
    std::vector<float> scratch;

    // Impl owns both handles, so assigning a new Impl in Open closes the previous file.
    ~Impl() {
        if (sndfile) sf_close(sndfile);
        if (mpeg) {
            mpg123_close(mpeg);
            mpg123_delete(mpeg);
        }
    }
};

AudioDecoder::AudioDecoder() : impl(std::make_unique<Impl>()) {}
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::Open(const std::filesystem::path& path, bool mixToMono) {
    impl = std::make_unique<Impl>();
    announcedFrames = -1;
    announcedExact = false;
    impl->mixToMono = mixToMono;
    error.clear();
    unsigned char head[16] = {};
    size_t got = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    } else {
        error = "file not found";
        return false;
    }
    if (got == 0) {
        error = "file is empty";
        return false;
    }
    impl->kind = Sniff(head, got, path);
    if (impl->kind == Kind::Sndfile) {
        SF_INFO info{};
        impl->sndfile = sf_open(path.c_str(), SFM_READ, &info);
        if (!impl->sndfile || info.channels <= 0 || info.samplerate <= 0) {
            error = std::string("unreadable audio file (") + sf_strerror(impl->sndfile) + ")";
            return false;
        }
        sf_command(impl->sndfile, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        impl->fileChannels = info.channels;
        sampleRate = info.samplerate;
        announcedFrames = info.frames;
        announcedExact = true;
        // A WAV cut after 600 of 1000 promised frames is announced as 1000, so a reader that gets
        // only 600 can tell.
        if (int64_t declared = DeclaredWavFrames(path); declared > announcedFrames)
            announcedFrames = declared;
    } else if (impl->kind == Kind::Mpeg) {
        InitMpg123Once();
        int err = MPG123_OK;
        impl->mpeg = mpg123_new(nullptr, &err);
        if (!impl->mpeg) {
            error = "MP3 decoder unavailable";
            return false;
        }
        mpg123_param(impl->mpeg, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        // Refuse garbage early: a real MP3 finds its first frame within a few kilobytes.
        mpg123_param(impl->mpeg, MPG123_RESYNC_LIMIT, 16384, 0);
        // Clears the accepted formats; the loop below then allows only float output, mono or
        // stereo, at each rate mpg123 supports. Read counts on four-byte samples.
        mpg123_format_none(impl->mpeg);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(impl->mpeg, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        long rate = 0;
        int fileChannels = 0, encoding = 0;
        if (mpg123_open(impl->mpeg, path.c_str()) != MPG123_OK ||
            mpg123_getformat(impl->mpeg, &rate, &fileChannels, &encoding) != MPG123_OK || rate <= 0) {
            error = std::string("not a readable MP3 file (") + mpg123_strerror(impl->mpeg) + ")";
            return false;
        }
        // Keep the format fixed from here on, so a stray frame cannot change it mid-song.
        mpg123_format_none(impl->mpeg);
        mpg123_format(impl->mpeg, rate, fileChannels, MPG123_ENC_FLOAT_32);
        impl->fileChannels = fileChannels;
        sampleRate = static_cast<int>(rate);
        off_t length = mpg123_length(impl->mpeg);
        announcedFrames = length > 0 ? static_cast<int64_t>(length) : -1;
        long delay = -1;
        double unused = 0;
        // The length counts as exact only if mpg123 also knows the encoder delay, which it takes
        // from the file's info tag; without one the delay stays negative.
        announcedExact = announcedFrames > 0 &&
                         mpg123_getstate(impl->mpeg, MPG123_ENC_DELAY, &delay, &unused) == MPG123_OK &&
                         delay >= 0;
    } else {
        error = "not an audio file";
        return false;
    }
    // fileChannels keeps the file's own count, which Read needs to size and average its frames.
    channels = mixToMono ? 1 : impl->fileChannels;
    return true;
}

int64_t AudioDecoder::Read(float* out, int64_t frames) {
    if (impl->kind == Kind::Unknown || frames <= 0) return impl->kind == Kind::Unknown ? -1 : 0;
    const int fileChannels = impl->fileChannels;
    float* target = out;
    // The caller's buffer has room for one channel only, so a file to be mixed down is decoded
    // aside first: 512 stereo frames need 1024 floats.
    if (impl->mixToMono && fileChannels > 1) {
        impl->scratch.resize(static_cast<size_t>(frames) * fileChannels);
        target = impl->scratch.data();
    }
    int64_t read = 0;
    if (impl->kind == Kind::Sndfile) {
        read = sf_readf_float(impl->sndfile, target, frames);
        if (read < 0) {
            error = sf_strerror(impl->sndfile);
            return -1;
        }
    } else {
        const size_t bytesWanted = static_cast<size_t>(frames) * fileChannels * sizeof(float);
        size_t done = 0;
        // mpg123 may hand out less than asked at frame boundaries; fill the block.
        while (done < bytesWanted) {
            size_t got = 0;
            int rc = mpg123_read(impl->mpeg, reinterpret_cast<unsigned char*>(target) + done,
                                 bytesWanted - done, &got);
            // The last bytes can arrive together with MPG123_DONE, so they are added before the
            // return code is looked at.
            done += got;
            if (rc == MPG123_DONE) break;
            if (rc == MPG123_NEW_FORMAT || rc == MPG123_OK) {
                // Success without any bytes would repeat forever, so it ends the block; a format
                // notice without bytes is normal and the loop goes on.
                if (got == 0 && rc == MPG123_OK) break;
                continue;
            }
            error = mpg123_plain_strerror(rc);
            return -1;
        }
        // Bytes back to frames: 4096 bytes of stereo float, 8 per frame, are 512 frames.
        read = static_cast<int64_t>(done / (fileChannels * sizeof(float)));
    }
    if (target != out) {
        for (int64_t f = 0; f < read; ++f) {
            float sum = 0;
            for (int c = 0; c < fileChannels; ++c)
                sum += target[f * fileChannels + c];
            out[f] = sum / fileChannels;
        }
    }
    return read;
}

bool AudioDecoder::Seek(int64_t frame) {
    frame = std::max<int64_t>(0, frame);
    if (impl->kind == Kind::Sndfile) {
        if (sf_seek(impl->sndfile, static_cast<sf_count_t>(frame), SEEK_SET) >= 0) return true;
        error = sf_strerror(impl->sndfile);
        return false;
    }
    if (impl->kind != Kind::Mpeg) return false;
    if (!impl->scanned) {
        // Set before the scan, so a scan that fails is not repeated on each later seek.
        impl->scanned = true;
        mpg123_scan(impl->mpeg);
    }
    if (mpg123_seek(impl->mpeg, static_cast<off_t>(frame), SEEK_SET) >= 0) return true;
    error = mpg123_strerror(impl->mpeg);
    return false;
}

} // namespace engine
