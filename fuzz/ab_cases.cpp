// Arbitrary bytes into the A/B case reader the start-up uses on the fetched (or cached) test
// definitions: partitions read as cases, then the focused data and one player's data built from
// them. Unreadable cases are skipped with a warning; nothing may escape or crash, however deep
// or large the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "abtest/AB.h"
#include "assets/ConfigAsset.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetPrintLevel(engine::LogLevel::Error);
        ConfigAsset::SetCountrySource([] { return std::string("vn"); });
        return true;
    }();
    (void)quiet;
    AB::CaseManager manager(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)manager.GetFocusABData();
    for (const auto& [id, entry] : manager.caseMap) {
        (void)entry.acceptingNewUsers();
        if (entry.options.empty()) continue;
        // A player assigned to the case's first option, as a stored assignment would say.
        AB::UserData user;
        user.m_caseId = id;
        user.m_optionId = entry.options.front().name;
        user.m_status = AB::UserDataStatus::DataValidated;
        (void)entry.FindOption(user.m_optionId);
        AB::Data applied = manager.GetABData(user);
        try {
            (void)ConfigAsset::PreProcessCountryData(ConfigAsset::ConfigData(applied.begin(), applied.end()),
                                                     "vn");
        } catch (const ConfigError&) {
        }
    }
    return 0;
}
