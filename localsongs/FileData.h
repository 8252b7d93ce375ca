#pragma once
// One entry of the file browser's list: a folder, a music file or a drive.
#include <cstdint>
#include <string>

#include "assets/Fields.h"

struct FileData {
    enum class Type : int32_t { FOLDER = 0, FILE = 1 };
    std::string name; // the entry's name, or a drive's display name
    std::string path; // full path
    Type fileType = Type::FOLDER;
    bool operator==(const FileData&) const = default;
};
ORBALO_ENUM_NAMES(FileData::Type, FOLDER, FILE)
ORBALO_FIELDS(FileData, name, path, fileType)
