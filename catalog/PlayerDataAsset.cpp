/*
 * Keeps the stored player record and the shared diamond balance in step. Restore loads the record,
 * then RuntimeInit copies its balance into playerDiamond and starts listening. From then on a
 * change of that balance comes back through OnDiamondChanged, which stores it and saves the whole
 * record. LoadAuthoring supplies the references, so it has to run before RuntimeInit for the
 * balance to be linked.
 */
#include "catalog/PlayerDataAsset.h"

#include <filesystem>

#include "assets/AssetRegistry.h"
#include "assets/IntAsset.h"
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
    // The record's balance is copied out before the listener is added, so on the first call this
    // object does not get its own copy back as a change.
    playerDiamond->Value(Data().Diamond());
    playerDiamond->AddListener(this, &PlayerDataAsset::OnDiamondChanged);
}

void PlayerDataAsset::OnDiamondChanged(int32_t value) {
    // Must run before the new value is stored, as the record still holds the old balance: 50 to 60
    // plays the sound, 60 to 40 is silent.
    if (value > Data().Diamond() && !addDiamondAudio.empty() && Ruvo_Audio::Api() != nullptr)
        Ruvo_Audio::Play(addDiamondAudio);
    Data().Diamond(value);
    playerDiamond->Value(value);
    Save();
}

bool PlayerDataAsset::Save() {
    if (!Ruvo_Web::SaveConfig(ToJson(), CacheName())) {
        engine::Log::Warning("Player data could not be saved; the last saved copy is kept");
        return false;
    }
    return true;
}

void PlayerDataAsset::Restore() {
    const std::string file = CacheName() + "_" + std::to_string(Ruvo_Web::DATA_VERSION);
    const fs::path stored = engine::Paths::DataDir() / Ruvo_Web::CONFIG_PATH / file;
    std::string text;
    std::error_code ec;
    const bool present = fs::exists(stored, ec) || Ruvo_Web::CheckHaveConfig(CacheName());
    if (Ruvo_Web::readFromCache(CacheName(), text) && !text.empty()) {
        try {
            // Parsed into a local first, so a record that throws leaves the present value as it
            // was.
            PlayerData read = nlohmann::json::parse(text).get<PlayerData>();
            Value(std::move(read));
            RuntimeInit();
            return;
        } catch (const std::exception& error) {
            engine::Log::Warning(std::string("Player data is damaged: ") + error.what());
        }
    }
    // Reached when the text was empty, unreadable or failed to parse. With no stored file there is
    // nothing to move, and the starting values are used.
    if (present && fs::exists(stored, ec)) {
        // Keep the damaged copy for whoever can mend it, under a name no later save touches.
        fs::path aside = stored;
        aside += ".damaged";
        // Looks for a free name so that earlier damaged copies survive: .damaged, then .damaged-1,
        // .damaged-2 and so on.
        for (int n = 1; fs::exists(aside, ec); ++n) {
            aside = stored;
            aside += ".damaged-" + std::to_string(n);
        }
        if (engine::Files::MoveAtomic(stored, aside))
            engine::Log::Warning("Damaged player data kept aside as " + aside.string() +
                                 "; the player starts from the starting values");
    }
    RuntimeInit();
}

void PlayerDataAsset::LoadAuthoring(const nlohmann::json& entry) {
    AssetT::LoadAuthoring(entry);
    playerDiamond = AssetRegistry::Reference<IntAsset>(entry, "playerDiamond");
    ReadAuthoring(entry, "addDiamondAudio", addDiamondAudio);
}
