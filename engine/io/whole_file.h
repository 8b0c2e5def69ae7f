#pragma once
// A file's bytes, all of them, read in one go.
#include <filesystem>
#include <string>

namespace engine {

// False when the file cannot be opened; `bytes` then holds nothing of it.
bool readWholeFile(const std::filesystem::path& file, std::string& bytes);

}  // namespace engine
