#pragma once
// One entry of a folder listing: a file or a folder (or a drive, shown as a folder).
#include <cstdint>
#include <string>

#include "assets/Fields.h"

struct FileData {
    enum class Type : int32_t { FOLDER = 0, FILE = 1 };
    std::string name;
    std::string path;
    Type fileType = Type::FOLDER;
    bool operator==(const FileData&) const = default;
};
ORBALO_ENUM_NAMES(FileData::Type, FOLDER, FILE)
ORBALO_FIELDS(FileData, name, path, fileType)
