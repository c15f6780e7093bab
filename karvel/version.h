// The version of the Karvel library and launcher this header came with.
// The one place the version is written: the build reads it from here.
#pragma once

#define KARVEL_VERSION_MAJOR 0
#define KARVEL_VERSION_MINOR 1
#define KARVEL_VERSION_PATCH 0
#define KARVEL_VERSION_TEXT "0.1.0"

namespace karvel {

inline constexpr int kVersionMajor = KARVEL_VERSION_MAJOR;
inline constexpr int kVersionMinor = KARVEL_VERSION_MINOR;
inline constexpr int kVersionPatch = KARVEL_VERSION_PATCH;
inline constexpr const char* kVersionText = KARVEL_VERSION_TEXT;

}  // namespace karvel
