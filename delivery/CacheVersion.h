#pragma once
// The download cache's version table: which version of each cached file is on disk. Stored as
// JSON ({"listItem":[{"name":...,"version":...}]}) in files/cache_config.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Fields.h"

struct CacheVersionItem {
    std::string name;
    int32_t version = 0;
};
ORBALO_FIELDS(CacheVersionItem, name, version)

struct CacheVersion {
    std::vector<CacheVersionItem> listItem;
};
ORBALO_FIELDS(CacheVersion, listItem)
