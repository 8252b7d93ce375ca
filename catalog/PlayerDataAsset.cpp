/*
 * Keeps the player's data in step with the shared diamond balance and with two stored generations
 * of its JSON. Restore picks the generation to use, stores it as the value and then calls
 * RuntimeInit, which publishes the balance and starts listening to it. From then on a balance
 * change comes in through OnDiamondChanged, is copied into the data and saved. storedRecordGood
 * links Restore and Save: it decides whether the record on disk may become the previous
 * generation.
 */
#include "catalog/PlayerDataAsset.h"

#include <filesystem>
#include <optional>

#include "assets/AssetRegistry.h"
#include "assets/IntAsset.h"
#include "assets/JsonText.h"
#include "audio/Ruvo_Audio.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace fs = std::filesystem;

void PlayerDataAsset::FromJson(std::string_view json) {
    AssetT::FromJson(json);
    RuntimeInit();
}

void PlayerDataAsset::RuntimeInit() {
    if (playerDiamond == nullptr) return;
    // The balance is set before the listener is added, so the first publication does not come back
    // as a change that plays the sound and saves.
    playerDiamond->Value(Data().Diamond());
    playerDiamond->AddListener(this, &PlayerDataAsset::OnDiamondChanged);
}

void PlayerDataAsset::OnDiamondChanged(int32_t value) {
    // Must compare before the data takes the new value below, since the old balance is what shows
    // growth. Going from 10 to 15 plays the sound, 15 to 10 does not.
    if (value > Data().Diamond() && !addDiamondAudio.empty() && Ruvo_Audio::Api() != nullptr)
        Ruvo_Audio::Play(addDiamondAudio);
    Data().Diamond(value);
    playerDiamond->Value(value);
    Save();
}

bool PlayerDataAsset::Save() {
    // The record on disk becomes the previous generation only when it is known to be good (read
    // at the start or written since), so a damaged one never pushes out the last good copy.
    if (storedRecordGood) Ruvo_Web::KeepPrevious(CacheName());
    // Comes after KeepPrevious, because this write replaces the record that step preserves. On
    // failure storedRecordGood stays as it was.
    if (!Ruvo_Web::SaveConfig(ToJson(), CacheName())) {
        engine::Log::Warning("Player data could not be saved; the last saved copy is kept");
        return false;
    }
    storedRecordGood = true;
    return true;
}

std::optional<PlayerData> PlayerDataAsset::ReadRecord(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "empty record";
        return std::nullopt;
    }
    try {
        // Both text that is not JSON and JSON of the wrong shape end in the catch, since from_json
        // throws when the top level is not an object.
        return JsonText::Parse(text).get<PlayerData>();
    } catch (const std::exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
}

namespace {

// Moves a damaged record under a name no later save touches, for whoever can mend it.
std::optional<fs::path> KeepAside(const fs::path& stored) {
    std::error_code ec;
    fs::path aside = stored;
    aside += ".damaged";
    // Tries .damaged, then .damaged-1, .damaged-2 and so on until a name is free, so earlier
    // damaged copies are not overwritten.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = stored;
        aside += ".damaged-" + std::to_string(n);
    }
    if (!engine::Files::MoveAtomic(stored, aside)) return std::nullopt;
    return aside;
}

} // namespace

std::optional<PlayerData> PlayerDataAsset::ReadGeneration(bool previous, bool& damaged) {
    const fs::path path = Ruvo_Web::StoredPath(CacheName(), previous);
    std::error_code ec;
    // Assumes damage as soon as something is stored and clears it only after a successful parse. A
    // record that exists but cannot be read therefore counts as damaged, while one that was never
    // stored does not.
    damaged = fs::exists(path, ec) || (!previous && Ruvo_Web::CheckHaveConfig(CacheName()));
    std::string text, error;
    bool found = previous ? Ruvo_Web::readPreviousFromCache(CacheName(), text)
                          : Ruvo_Web::readFromCache(CacheName(), text);
    if (!found) return std::nullopt;
    std::optional<PlayerData> read = ReadRecord(text, error);
    if (read) {
        damaged = false;
    } else {
        engine::Log::Warning(
            std::string(previous ? "Previous player data is damaged: " : "Player data is damaged: ") + error);
    }
    return read;
}

void PlayerDataAsset::Restore() {
    bool currentDamaged = false, previousDamaged = false;
    if (std::optional<PlayerData> current = ReadGeneration(false, currentDamaged)) {
        Value(std::move(*current));
        // The record has just been parsed, so the next Save may keep it as the previous
        // generation.
        storedRecordGood = true;
        RuntimeInit();
        return;
    }
    std::optional<PlayerData> previous = ReadGeneration(true, previousDamaged);
    const std::string outcome =
        previous ? "the previous save is restored" : "the player starts from the starting values";
    for (bool isPrevious : {false, true}) {
        // Only damaged generations are moved, and this happens before the Save below writes a new
        // record to the current place. A previous generation that was read well is not marked
        // damaged and stays where it is.
        if (!(isPrevious ? previousDamaged : currentDamaged)) continue;
        const fs::path path = Ruvo_Web::StoredPath(CacheName(), isPrevious);
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        if (std::optional<fs::path> aside = KeepAside(path))
            engine::Log::Warning("Damaged player data kept aside as " + aside->string() + "; " + outcome);
    }
    if (previous) {
        if (!currentDamaged) engine::Log::Warning("Player data is missing; " + outcome);
        Value(std::move(*previous));
        // Runs after Value so that the shared balance takes the restored diamonds.
        RuntimeInit();
        // The restored data is the record again; the previous generation stays as it is.
        Save();
        return;
    }
    // Neither generation could be used: the values the asset already holds are published, and this
    // path does not call Save itself.
    RuntimeInit();
}

void PlayerDataAsset::LoadAuthoring(const nlohmann::json& entry) {
    AssetT::LoadAuthoring(entry);
    // Without this reference RuntimeInit returns at once and no balance is published or listened
    // to.
    playerDiamond = AssetRegistry::Reference<IntAsset>(entry, "playerDiamond");
    ReadAuthoring(entry, "addDiamondAudio", addDiamondAudio);
}
