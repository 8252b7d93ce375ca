#pragma once
// The download cache's version table: which version of each cached file is on disk, with the
// size and SHA-256 (lower-case hex) the file had when it was stored, so a file damaged or
// changed on disk is never served. Stored as JSON
// ({"listItem":[{"name":...,"version":...,"size":...,"sha256":...}]}) in files/cache_config.
// Items of older tables have no size or digest; their files are trusted as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Fields.h"

struct CacheVersionItem {
    std::string name;
    int32_t version = 0;
    int64_t size = -1;  // -1: not recorded
    std::string sha256; // empty: not recorded
};
ORBALO_FIELDS(CacheVersionItem, name, version, size, sha256)

struct CacheVersion {
    std::vector<CacheVersionItem> listItem;
};
ORBALO_FIELDS(CacheVersion, listItem)
