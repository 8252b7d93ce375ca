/*
 * Joins names onto the data folder without judging them: an absolute fileName would replace the
 * folder in the join, so a name from outside must pass IsSafeFileName first.
 */
#include "delivery/Ruvo_Path.h"

#include <filesystem>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"

std::string Ruvo_Path::GetPersistent(std::string_view folder, std::string_view fileName, bool createDir) {
    std::filesystem::path dir = engine::Paths::DataDir() / folder;
    if (createDir) {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
    }
    return (dir / fileName).string();
}

bool Ruvo_Path::IsSafeFileName(std::string_view fileName) {
    // Ruvo_FileUtils turns backslashes into slashes before it opens a file, so "..\x" would become
    // "../x" there.
    if (engine::Files::IsPlainFileName(fileName) && fileName.find('\\') == std::string_view::npos)
        return true;
    engine::Log::Warning("File name leaves its folder: " + std::string(fileName));
    return false;
}
