#include "audio/native/NativePlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/native/NativeLog.h"
#include "audio/native/TimeStretcher.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"

namespace {

constexpr int kFeedFrames = 1024;

// After the device has closed (order -50) no callback can reach the player any more.
engine::ResetHook reset([] { NativePlayer::Instance().Shutdown(); }, -40);

} // namespace

NativePlayer& NativePlayer::Instance() {
    static NativePlayer player;
    return player;
}

// ---- main thread ---------------------------------------------------------------------------

void NativePlayer::Init(int sampleRate, int framesPerBuffer) {
    // Carried out of the locked block so the warning is logged without the mutex, which a log
    // function calling back into the player would need.
    bool silent = false;
    {
        std::lock_guard lock(mutex);
        if (initialised) return;
        // A device that is already open is kept as it is, and the two arguments then have no
        // effect; the rate used from here on is the one the device reports.
        silent = !engine::AudioDevice::IsOpen() && !engine::AudioDevice::Open(sampleRate, framesPerBuffer);
        deviceRate = engine::AudioDevice::SampleRate();
        generatorId =
            engine::AudioDevice::AddGenerator([this](const engine::AudioBlock& block) { Render(block); });
        stopping = false;
        streamer = std::thread([this] { StreamLoop(); });
        initialised = true;
    }
    if (silent) NativeLog::Warning("nativecpp: no audio output, playback stays silent");
    NativeLog::Info("nativecpp: output " + std::to_string(deviceRate.load()) + " Hz");
}

void NativePlayer::Open(const std::string& path) {
    std::lock_guard lock(mutex);
    // Only loaders whose done flag is set are joined. A running one may still need the mutex held
    // here, so waiting for it could deadlock.
    std::erase_if(loaders, [](Loader& loader) {
        if (!loader.done->load()) return false;
        loader.thread.join();
        return true;
    });
    // Raising the number makes loaders still at work give up. The present song stays in place
    // until the new one is decoded, and remains if that fails.
    uint64_t request = ++openRequest;
    openOk = false;
    openError = false;
    loading = true;
    // Shared between the thread and its list entry, because the entry can move when the list grows
    // or is tidied.
    auto done = std::make_shared<std::atomic<bool>>(false);
    loaders.push_back({std::thread([this, request, path, done] {
                           Load(request, path);
                           done->store(true);
                       }),
                       done});
}

void NativePlayer::Load(uint64_t request, std::string path) {
    // Lines are logged before the flags change, so whoever sees a flag also finds its line, and
    // outside the lock, so a log function may call back into the library.
    auto fail = [&](const std::string& reason) {
        if (request != openRequest) return;
        NativeLog::Warning("nativecpp: cannot open " + (path.empty() ? std::string("(no path)") : path) +
                           ": " + reason);
        std::lock_guard lock(mutex);
        if (request != openRequest) return;
        loading = false;
        openError = true;
    };
    if (path.empty()) return fail("empty path");
    NativeLog::Info("nativecpp: opening " + path);
    engine::AudioDecoder decoder;
    if (!decoder.Open(path)) return fail(decoder.Error());
    auto loaded = std::make_shared<Song>();
    loaded->path = path;
    loaded->sampleRate = decoder.SampleRate();
    // Read through once to know the length and that every frame decodes; the samples are not
    // kept, the stream thread decodes what it plays, so memory stays flat with the song's length.
    std::vector<float> block(4096 * static_cast<size_t>(decoder.Channels()));
    for (;;) {
        if (request != openRequest) return; // a newer file was asked for
        int64_t got = decoder.Read(block.data(), 4096);
        if (got < 0) return fail("damaged audio data (" + decoder.Error() + ")");
        if (got == 0) break;
        loaded->frames += got;
    }
    if (loaded->frames == 0) return fail("no audio in the file");
    // A header that promises more than the file holds means the download was cut short.
    if (decoder.AnnouncedExact() && loaded->frames + 4608 < decoder.AnnouncedFrames())
        return fail("the file is truncated");

    NativeLog::Info("nativecpp: opened " + path + ", " + std::to_string(loaded->frames) + " frames at " +
                    std::to_string(loaded->sampleRate) + " Hz");
    std::lock_guard lock(mutex);
    if (request != openRequest) return;
    song = std::move(loaded);
    songRate = song->sampleRate;
    songFrames = song->frames;
    playing = false;
    pausedByBackground = false;
    SeekFrames(0);
    loading = false;
    openOk = true;
}

// Call with the mutex held. The stream thread takes seekFrame under that mutex, while the callback
// and Position() read targetFrame without it. The target is stored before the generation is
// raised, so whoever sees the new generation also finds its target.
void NativePlayer::SeekFrames(double frame) {
    seekFrame = frame;
    seekPending = true;
    targetFrame.store(frame);
    generation.fetch_add(1, std::memory_order_acq_rel);
    ++requestTicket;
    wake.notify_all();
}

void NativePlayer::Play() {
    std::lock_guard lock(mutex);
    if (!song) return;
    // A song that played to its end starts over.
    if (endedGeneration.load() == generation.load()) SeekFrames(0);
    playing = true;
    pausedByBackground = false;
}

// Queued blocks stay in the ring, so Play() goes on from the very frame where the callback
// stopped.
void NativePlayer::Pause() {
    std::lock_guard lock(mutex);
    playing = false;
    pausedByBackground = false;
}

void NativePlayer::Seek(double seconds) {
    std::lock_guard lock(mutex);
    if (!song) return;
    // Held within the song: 12 s into a 10 s song at 44100 Hz gives frame 441000, from where the
    // stream thread queues just the end marker.
    double frame =
        std::clamp(seconds, 0.0, static_cast<double>(song->frames) / song->sampleRate) * song->sampleRate;
    SeekFrames(frame);
}

double NativePlayer::Position() const {
    const int64_t frames = songFrames.load();
    if (frames <= 0) return 0;
    const uint32_t current = generation.load(std::memory_order_acquire);
    const double position =
        heard.At(engine::AudioDevice::HeardFrame(), current, targetFrame.load()).sourceFrame;
    return std::clamp(position, 0.0, static_cast<double>(frames)) / songRate.load();
}

double NativePlayer::Duration() const {
    if (loading.load() || songFrames.load() <= 0) return 0;
    return static_cast<double>(songFrames.load()) / songRate.load();
}

// At the song's end the playing flag stays set; the ended generation is what makes this false,
// until a seek raises the generation.
bool NativePlayer::Playing() const {
    return songFrames.load() > 0 && playing.load() && endedGeneration.load() != generation.load();
}

void NativePlayer::SetVolume(float value) {
    volume = std::clamp(value, 0.f, 1.f);
}

void NativePlayer::SetSpeed(float value) {
    std::lock_guard lock(mutex);
    // A value that is not finite becomes 1. NaN never equals itself, so it would make the stream
    // thread restart the stretcher on every pass.
    speed = std::clamp(std::isfinite(value) ? value : 1.f, 1.f, 4.f);
    ++requestTicket;
    wake.notify_all();
}

void NativePlayer::SetPreservePitch(bool preserve) {
    std::lock_guard lock(mutex);
    preservePitch = preserve;
    ++requestTicket;
    wake.notify_all();
}

void NativePlayer::OnBackground() {
    std::lock_guard lock(mutex);
    // Only a song that was running is marked, so one the player had paused stays paused on return.
    // Play() and Pause() clear the mark, so the later choice wins.
    if (playing.load() && !pausedByBackground) {
        playing = false;
        pausedByBackground = true;
    }
}

void NativePlayer::OnForeground() {
    std::lock_guard lock(mutex);
    if (pausedByBackground) playing = true;
    pausedByBackground = false;
}

bool NativePlayer::WaitUntilBuffered(std::chrono::milliseconds timeout, int frames) {
    const size_t blocks =
        frames < 0 ? kRingBlocks : std::min(kRingBlocks, static_cast<size_t>(frames / kBlockFrames + 2));
    std::unique_lock lock(mutex);
    ++bufferWaiters;
    wake.notify_all(); // the stream thread need not wait out its poll interval
    // On a hand-rendered device this thread is the ring's reader: what a seek made stale goes
    // now, so that only music still to be heard counts.
    const bool reader = engine::AudioDevice::IsManual();
    const bool ready = buffered.wait_for(lock, timeout, [&] {
        for (const Block* b = ring.Peek(); reader && b && b->generation != generation.load(); b = ring.Peek())
            ring.Drop();
        const bool settled = !loading.load() && appliedTicket.load() == requestTicket.load();
        const bool enough = ring.Size() >= blocks || endPushedGeneration.load() == generation.load();
        return settled && (enough || songFrames.load() == 0);
    });
    --bufferWaiters;
    return ready;
}

NativePlayer::~NativePlayer() {
    StopThreads();
}

void NativePlayer::StopThreads() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        ++openRequest; // loaders give up
        wake.notify_all();
    }
    // Joined without the mutex, because both the stream thread and the loaders take it on their
    // way out.
    if (streamer.joinable()) streamer.join();
    for (Loader& loader : loaders)
        loader.thread.join();
    loaders.clear();
}

void NativePlayer::Shutdown() {
    StopThreads();
    if (generatorId >= 0 && engine::AudioDevice::IsOpen()) {
        engine::AudioDevice::RemoveGenerator(generatorId);
        // Let a running device take the removal before the ring is emptied under it.
        if (!engine::AudioDevice::IsManual()) {
            uint64_t from = engine::AudioDevice::DeliveredFrames();
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (engine::AudioDevice::DeliveredFrames() < from + 3 * engine::AudioDevice::BufferSize() &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::lock_guard lock(mutex);
    generatorId = -1;
    song.reset();
    while (ring.Peek())
        ring.Drop();
    heard.Clear();
    seekPending = false;
    seekFrame = 0;
    initialised = false;
    stopping = false;
    pausedByBackground = false;
    generation.fetch_add(1);
    playing = false;
    endedGeneration = 0;
    volume = 1.f;
    speed = 1.f;
    preservePitch = false;
    songRate = 44100;
    songFrames = 0;
    targetFrame = 0;
    loading = false;
    openOk = false;
    openError = false;
    blockOffset = 0;
    heldFrame = 0;
    seenGeneration = 0;
}

// ---- stream thread -------------------------------------------------------------------------

namespace {

// The playing song's samples, decoded as they are needed, as stereo floats.
class SongReader {
public:
    void Open(const NativePlayer::Song& song) {
        frames = song.frames;
        position = frames; // nothing to read until the first seek succeeds
        if (!decoder.Open(song.path))
            NativeLog::Warning("nativecpp: cannot read " + song.path + ": " + decoder.Error());
    }
    void Seek(int64_t frame) {
        frame = std::clamp<int64_t>(frame, 0, frames);
        position = decoder.Seek(frame) ? frame : frames;
    }
    int64_t Position() const { return position; }
    // Up to n frames into out (2 floats a frame); 0 at the song's end.
    int Read(float* out, int n) {
        n = static_cast<int>(std::clamp<int64_t>(frames - position, 0, n));
        const int channels = std::max(1, decoder.Channels());
        scratch.resize(static_cast<size_t>(n) * channels);
        const int got = n > 0 ? static_cast<int>(std::max<int64_t>(0, decoder.Read(scratch.data(), n))) : 0;
        for (int f = 0; f < got; ++f) {
            out[f * 2] = scratch[static_cast<size_t>(f) * channels];
            out[f * 2 + 1] = scratch[static_cast<size_t>(f) * channels + (channels > 1 ? 1 : 0)];
        }
        position = got < n ? frames : position + got; // a read that falls short ends the song
        return got;
    }

private:
    engine::AudioDecoder decoder;
    std::vector<float> scratch;
    int64_t frames = 0, position = 0;
};

// Music through the stretcher: fed until it has a block to give (or the file has ended).
int Stretch(SongReader& reader, TimeStretcher& stretcher, bool& flushed, std::vector<float>& feed,
            float* out) {
    while (stretcher.Available() < NativePlayer::kBlockFrames && !flushed) {
        const int n = reader.Read(feed.data(), kFeedFrames);
        if (n <= 0) {
            stretcher.Flush();
            flushed = true;
            break;
        }
        stretcher.Put(feed.data(), n);
    }
    return stretcher.Receive(out, NativePlayer::kBlockFrames);
}

} // namespace

// What the stream thread keeps between blocks.
struct NativePlayer::Stream {
    TimeStretcher stretcher;
    SongReader reader;
    int64_t seekTo = -1;
    std::shared_ptr<const Song> current;
    uint32_t gen = 0;
    double origin = 0, slope = 1, delayFrames = 0;
    int64_t produced = 0;
    bool flushed = false, ended = false, bypass = false;
    float appliedSpeed = -1;
    bool appliedPreserve = false;
    std::vector<float> feed = std::vector<float>(kFeedFrames * 2);

    // Starts producing afresh from file frame `at`. At speed 1 and the device's own rate the
    // music is copied as it is. Otherwise the stretcher delays onsets a little: after a seek it is
    // fed from that much past the target, so the target is what is heard first; at a speed change
    // the music goes on from where it was and the blocks report the delay from there on.
    void Restart(double at, float newSpeed, bool preserve, bool seek, int rate) {
        bypass = newSpeed == 1.f && current->sampleRate == rate;
        if (bypass) {
            slope = 1;
            delayFrames = 0;
        } else {
            stretcher.Configure(current->sampleRate, rate, newSpeed, preserve);
            slope = stretcher.Slope();
            delayFrames = stretcher.DelayFrames();
        }
        origin = seek ? at + delayFrames : at;
        produced = 0;
        seekTo = static_cast<int64_t>(std::llround(origin)); // outside the lock: a first seek scans the file
        flushed = false;
        ended = false;
        appliedSpeed = newSpeed;
        appliedPreserve = preserve;
    }
};

void NativePlayer::StreamLoop() {
    Stream stream;
    for (;;) {
        std::shared_ptr<const Song> opened;
        bool idle = false;
        {
            std::unique_lock lock(mutex);
            if (stopping) return;
            opened = TakeRequests(stream);
            idle = !stream.current || stream.ended || ring.Size() == kRingBlocks;
            if (idle && !opened && stream.seekTo < 0) {
                wake.wait_for(lock, std::chrono::milliseconds(2));
                continue;
            }
        }
        if (opened) stream.reader.Open(*opened);
        if (stream.seekTo >= 0) stream.reader.Seek(std::exchange(stream.seekTo, -1));
        if (idle) continue;
        if (!FillBlock(stream, *ring.Reserve())) continue;
        ring.Commit();
        if (bufferWaiters.load()) {
            std::lock_guard lock(mutex); // a waiter between its test and its wait must not miss this
            buffered.notify_all();
        }
    }
}

std::shared_ptr<const NativePlayer::Song> NativePlayer::TakeRequests(Stream& stream) {
    std::shared_ptr<const Song> opened;
    const uint64_t ticket = requestTicket.load();
    if (seekPending || song != stream.current) {
        if (song != stream.current) opened = song;
        stream.current = song;
        stream.gen = generation.load();
        seekPending = false;
        if (stream.current)
            stream.Restart(seekFrame, speed.load(), preservePitch.load(), true, deviceRate.load());
    } else if (stream.current &&
               (speed.load() != stream.appliedSpeed || preservePitch.load() != stream.appliedPreserve)) {
        // Start the stretcher afresh from the exact point reached, so every block keeps a
        // true position; the blocks already queued play out at the old speed.
        stream.Restart(stream.ended ? static_cast<double>(stream.current->frames)
                                    : stream.origin + stream.produced * stream.slope,
                       speed.load(), preservePitch.load(), false, deviceRate.load());
    }
    appliedTicket = ticket;
    if (bufferWaiters.load()) buffered.notify_all();
    return opened;
}

bool NativePlayer::FillBlock(Stream& stream, Block& block) {
    const int got = stream.bypass ? stream.reader.Read(block.samples.data(), kBlockFrames)
                                  : Stretch(stream.reader, stream.stretcher, stream.flushed, stream.feed,
                                            block.samples.data());
    if (stream.bypass) stream.flushed = stream.reader.Position() >= stream.current->frames;
    const double raw = stream.origin + stream.produced * stream.slope;
    stream.produced += got;
    block.generation = stream.gen;
    block.slope = stream.slope;
    block.sourceFrame = std::max(0.0, raw - stream.delayFrames);
    block.end = false;
    block.frames = got;
    // Past the file's end only the stretcher's flush padding is left.
    const double remaining = (static_cast<double>(stream.current->frames) - raw) / stream.slope;
    if (remaining < got) block.frames = std::max(0, static_cast<int>(remaining));
    if (block.frames > 0) return true;
    if (!stream.flushed && got != 0) return false;
    block.end = true;
    stream.ended = true;
    endPushedGeneration = stream.gen;
    return true;
}

// ---- audio callback ------------------------------------------------------------------------

void NativePlayer::Render(const engine::AudioBlock& out) {
    const uint32_t gen = generation.load(std::memory_order_acquire);
    if (gen != seenGeneration) {
        seenGeneration = gen;
        blockOffset = 0;
        heldFrame = targetFrame.load();
    }
    const bool play = playing.load() && endedGeneration.load() != gen;
    const float gain = volume.load(std::memory_order_relaxed);
    int done = 0;
    while (done < out.frames) {
        const uint64_t at = out.firstFrame + done;
        if (!play) {
            heard.Record(at, heldFrame, 0, gen);
            return;
        }
        const Block* block = ring.Peek();
        while (block && block->generation != gen) {
            ring.Drop();
            blockOffset = 0;
            block = ring.Peek();
        }
        if (!block) { // the stream thread is behind (just after a seek): silence, position held
            heard.Record(at, heldFrame, 0, gen);
            return;
        }
        if (block->end) {
            heldFrame = static_cast<double>(songFrames.load());
            endedGeneration.store(gen);
            heard.Record(at, heldFrame, 0, gen);
            ring.Drop();
            return;
        }
        const int n = std::min(block->frames - blockOffset, out.frames - done);
        const double source = block->sourceFrame + blockOffset * block->slope;
        heard.Record(at, source, block->slope, gen);
        const float* in = block->samples.data() + blockOffset * 2;
        float* dst = out.samples + static_cast<size_t>(done) * out.channels;
        for (int f = 0; f < n; ++f) {
            if (out.channels == 1) {
                dst[f] += gain * 0.5f * (in[f * 2] + in[f * 2 + 1]);
            } else {
                dst[f * out.channels] += gain * in[f * 2];
                dst[f * out.channels + 1] += gain * in[f * 2 + 1];
            }
        }
        blockOffset += n;
        done += n;
        heldFrame = source + n * block->slope;
        if (blockOffset == block->frames) {
            ring.Drop();
            blockOffset = 0;
        }
    }
}
