/*
 * Turns a song plan file into the game's content: it composes and charts the chosen songs,
 * optionally renders and encodes their music, then writes the results below the resources folder.
 * SongPlan data flows into BuiltSong, which the composing step fills with arrangement, chart and
 * encrypted content, and which a worker thread completes with the MP3. Writing starts after the
 * workers have joined without an error, so a failed rendering stops the build before its first
 * write.
 */
#include "tools/demo/DemoBuilder.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "content/CryptoHelper.h"
#include "delivery/ContentAddress.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "tools/demo/Composer.h"
#include "tools/demo/Mp3Encoder.h"
#include "tools/demo/SoundClips.h"
#include "tools/demo/SynthRenderer.h"

namespace {

// The catalog's columns, in the order of the song record's fields.
const std::vector<std::string> CatalogColumns = {"id",
                                                 "title",
                                                 "author",
                                                 "assetId",
                                                 "BPM",
                                                 "type",
                                                 "unlockSongIdLink",
                                                 "songVersion",
                                                 "binVersion",
                                                 "midiVersion",
                                                 "songUrl",
                                                 "binUrl",
                                                 "midiUrl",
                                                 "pilarXspace",
                                                 "pilarZspace",
                                                 "songMidiMinTimeDistance",
                                                 "pilarLimitSpaceTime",
                                                 "pilarLimitSpaceX",
                                                 "songRuntimeMovingTileStart",
                                                 "pilarMovingAmplitude",
                                                 "pilarMovingProbFixed",
                                                 "pilarMovingProbMoving",
                                                 "pilarMovingProbRandom",
                                                 "pilarMovingSpeed",
                                                 "flyingNotes",
                                                 "diamondPrice",
                                                 "preservePitch",
                                                 "songlistIncreaseSpeed",
                                                 "contentType"};

// Strings go in without their JSON quotes, while numbers, booleans and arrays keep their JSON
// spelling. Null gives an empty cell.
std::string Cell(const nlohmann::json& value) {
    if (value.is_null()) return "";
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// The column list decides the order: a column the record lacks becomes an empty cell, so later
// values keep their place, and a key outside the list is dropped.
std::string Row(const nlohmann::json& cells) {
    std::string row;
    for (size_t i = 0; i < CatalogColumns.size(); ++i) {
        if (i) row += '\t';
        row += cells.contains(CatalogColumns[i]) ? Cell(cells[CatalogColumns[i]]) : "";
    }
    return row + "\n";
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

void Write(const std::filesystem::path& path, std::string_view bytes) {
    if (!engine::Files::WriteAtomic(path, bytes)) throw std::runtime_error("cannot write " + path.string());
}

// Progress lines of all songs, whole lines at a time, one line per tenth of each step.
class ProgressReport {
public:
    // The callback runs under this object's mutex, so it need not be thread-safe itself, but it
    // must not call Line again, which would lock the mutex twice.
    explicit ProgressReport(std::function<void(const std::string&)> report) : report(std::move(report)) {}
    void Line(const std::string& text) {
        std::lock_guard lock(mutex);
        report(text);
    }
    std::function<void(double)> Step(const std::string& song, const std::string& step) {
        // Copies of the returned function share the last tenth through this pointer. Starting at
        // -1 lets 0% through: the fractions 0.0, 0.05 and 0.12 print 0%, nothing and 10%.
        auto lastTenth = std::make_shared<int>(-1);
        return [this, song, step, lastTenth](double fraction) {
            int tenth = static_cast<int>(fraction * 10);
            if (tenth == *lastTenth) return;
            *lastTenth = tenth;
            Line(song + ": " + step + " " + std::to_string(tenth * 10) + "%");
        };
    }

private:
    std::mutex mutex;
    std::function<void(const std::string&)> report;
};

} // namespace

// The order matters: the chart is made from the arrangement, and the encrypted file holds the MIDI
// made from both. The music fields stay empty for Build's workers.
BuiltSong DemoBuilder::ComposeSong(const SongPlan& song, int ticksPerBeat) {
    BuiltSong built;
    built.plan = song;
    built.arrangement = Composer::Compose(song, ticksPerBeat);
    built.chart = ChartMaker::Make(built.arrangement, song);
    built.content =
        CryptoHelper::EnCryptContentFile(ChartMaker::ChartMidi(built.arrangement, built.chart, song.title));
    return built;
}

// Joins the parts as they are, so contentPath has to bring its own leading slash when the host
// ends without one. Names ending in .mp3 go to /songs/, others to /charts/.
std::string DemoBuilder::SongAddress(const DemoPlan& plan, const std::string& host,
                                     const std::string& fileName) {
    std::string folder = fileName.ends_with(".mp3") ? "/songs/" : "/charts/";
    return host + plan.contentPath + folder + fileName;
}

std::string DemoBuilder::CatalogTable(const DemoPlan& plan, const std::vector<BuiltSong>& songs,
                                      const std::string& host) {
    std::string table;
    for (size_t i = 0; i < CatalogColumns.size(); ++i)
        table += (i ? "\t" : "") + CatalogColumns[i];
    table += "\n";
    for (const BuiltSong& built : songs) {
        const SongPlan& song = built.plan;
        // Later layers win: the plan's defaults, then the song's own catalog cells, then the
        // fields set below. A BPM in the song's catalog is replaced by song.bpm, while a
        // pilarXspace there beats the default.
        nlohmann::json cells = plan.defaults;
        cells.update(song.catalog);
        cells["id"] = song.id;
        cells["title"] = song.title;
        cells["author"] = song.author;
        cells["assetId"] = song.assetId;
        cells["BPM"] = song.bpm;
        cells["songVersion"] = song.songVersion;
        cells["binVersion"] = song.binVersion;
        cells["midiVersion"] = 0;
        cells["songUrl"] = SongAddress(plan, host, song.assetId + ".mp3");
        cells["binUrl"] = SongAddress(plan, host, song.assetId + ".bin");
        cells["songMidiMinTimeDistance"] = song.minDistance;
        cells["flyingNotes"] = built.chart.FlyingNotesText();
        table += Row(cells);
    }
    // The reserved row follows the songs and skips the per-song fields: its cells come from the
    // defaults and localSongRow alone.
    nlohmann::json reserved = plan.defaults;
    reserved.update(plan.localSongRow);
    table += Row(reserved);
    return table;
}

// Music and chart carry separate versions, so one can be raised without the other. The entries
// come from the plan, so a build without music still lists the MP3.
std::string DemoBuilder::EmbedCollection(const std::vector<BuiltSong>& songs) {
    nlohmann::json list = nlohmann::json::array();
    for (const BuiltSong& built : songs) {
        list.push_back(
            {{"target", "content/" + built.plan.assetId + ".mp3"}, {"version", built.plan.songVersion}});
        list.push_back(
            {{"target", "content/" + built.plan.assetId + ".bin"}, {"version", built.plan.binVersion}});
    }
    return nlohmann::json{{"listEmbed", list}}.dump(2) + "\n";
}

std::vector<BuiltSong> DemoBuilder::Build(const DemoOptions& options) {
    DemoPlan plan = DemoPlan::Read(options.plan);
    std::vector<const SongPlan*> chosen;
    for (const SongPlan& song : plan.songs)
        if (!options.only || song.assetId == *options.only) chosen.push_back(&song);
    if (chosen.empty()) throw std::runtime_error("no song named " + options.only.value_or("(any)"));

    ProgressReport progress(options.report);
    // Composing and encrypting stay on this thread (settings and key derivation are not shared
    // across threads); the workers only render and encode.
    std::vector<BuiltSong> built;
    // The vector is complete before a thread starts; growing it later could move songs that
    // workers hold by reference.
    for (const SongPlan* song : chosen) {
        progress.Line(song->assetId + ": composing (seed " + std::to_string(song->seed) + ")");
        built.push_back(ComposeSong(*song, plan.ticksPerBeat));
    }
    // Stays empty without music; the job count below is then 0, so no worker dereferences it.
    std::optional<SynthRenderer> renderer;
    if (options.music) {
        renderer.emplace(engine::Settings::GetOr("midi.soundfont", "/usr/share/sounds/sf2/FluidR3_GM.sf2"));
        Mp3Encoder::Prepare();
    }

    // One slot per song lets workers record failures without a lock, as each index belongs to a
    // single worker.
    std::vector<std::string> errors(built.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic counter hands out each index once. With 3 songs and 2 workers, 0, 1 and 2 are
        // worked on, while 3 and 4 end the loops.
        for (size_t i = next++; i < built.size(); i = next++) {
            BuiltSong& song = built[i];
            // An exception leaving a thread function would terminate the program, so the reason is
            // kept and thrown after the join.
            try {
                Pcm pcm = renderer->Render(song.arrangement, options.tailSeconds,
                                           progress.Step(song.plan.assetId, "rendering"));
                song.musicSeconds = pcm.Seconds();
                song.mp3 = Mp3Encoder::Encode(pcm, options.kilobitsPerSecond,
                                              progress.Step(song.plan.assetId, "encoding"));
            } catch (const std::exception& e) {
                errors[i] = song.plan.assetId + ": " + e.what();
            }
        }
    };
    std::vector<std::thread> threads;
    // Threads beyond the number of songs would idle, so 4 jobs for 2 songs start 2 threads. A job
    // count of 0 or less still gives one.
    int jobs = renderer ? std::max(1, std::min<int>(options.jobs, static_cast<int>(built.size()))) : 0;
    for (int t = 0; t < jobs; ++t)
        threads.emplace_back(worker);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& error : errors)
        if (!error.empty()) throw std::runtime_error(error);

    std::filesystem::path content = options.resources / "content";
    for (const BuiltSong& song : built) {
        Write(content / (song.plan.assetId + ".bin"), AsText(song.content));
        std::string line =
            song.plan.assetId + ": chart " + std::to_string(song.chart.advanced.size()) + " platforms";
        if (!song.mp3.empty()) {
            Write(content / (song.plan.assetId + ".mp3"), AsText(song.mp3));
            char figures[96];
            std::snprintf(figures, sizeof figures, ", music %.1f s, %.2f MB", song.musicSeconds,
                          song.mp3.size() / 1e6);
            line += figures;
        }
        progress.Line(line);
    }
    // Tables built from a single song would lose the rows of the others, so a run limited by
    // `only` leaves them and the sound clips alone.
    if (!options.only) {
        // Addresses name the content host by placeholder: the game fills in its own setting, so
        // the same table serves from any host.
        Write(options.resources / "tables" / "songlist.tsv",
              CatalogTable(plan, built, std::string(ContentAddress::HostPlaceholder)));
        Write(options.resources / "tables" / "embed_collection.json", EmbedCollection(built));
        progress.Line("tables: songlist.tsv, embed_collection.json");
        SoundClips::WriteAll(options.resources / "sounds",
                             [&](const std::string& line) { progress.Line(line); });
    }
    return built;
}
