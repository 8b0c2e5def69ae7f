#include "engine/io/whole_file.h"

#include <fstream>
#include <iterator>

namespace engine {

bool readWholeFile(const std::filesystem::path& file, std::string& bytes) {
    bytes.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    if (auto size = in.tellg(); size >= 0) {
        bytes.resize(size_t(size));
        in.seekg(0);
        in.read(bytes.data(), size);
        bytes.resize(size_t(in.gcount()));
    } else {
        // Not a file one can seek in: read it as a stream.
        in.clear();
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}

}  // namespace engine
