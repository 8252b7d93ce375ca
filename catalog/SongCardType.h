#pragma once
// How a catalog song is unlocked, and where its chart comes from.
#include <cstdint>

#include "assets/Fields.h"

enum class SongCardType : int32_t { Open = 0, Star = 1, Reward = 2, Diamond = 3 };
ORBALO_ENUM_NAMES(SongCardType, Open, Star, Reward, Diamond)

// Midi: a downloaded content file; LocalGenerate: a chart built on the device from the beats of
// one of the player's own music files.
enum class ContentType : int32_t { Midi = 0, LocalGenerate = 1 };
ORBALO_ENUM_NAMES(ContentType, Midi, LocalGenerate)
