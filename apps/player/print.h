#pragma once
// A print of raw bytes (FNV-1a): tells whether what a picture shows changed
// since it was drawn. Not a secure hash.
#include <cstddef>
#include <cstdint>

constexpr uint64_t kEmptyPrint = 14695981039346656037ull;

inline void mixPrint(uint64_t& print, const void* bytes, size_t size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) print = (print ^ b[i]) * 1099511628211ull;
}
