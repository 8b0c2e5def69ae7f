#pragma once
// The version of Longshot, the one place it is set: `longshot --version` and
// `longshot-headless --version` print it.
inline constexpr const char* kLongshotVersion = "0.1.0";
