#pragma once
// How deep arrays and objects may nest in any JSON the game reads: content
// files, protocol lines, model files. Deeper text is refused before it is
// parsed, since the code that walks a parsed document (and the parsers of
// some libraries) recurses once per level and would run out of stack.
//   if (size_t at = jsonTooDeepAt(text); at != kNotTooDeep) ...refuse, naming `at`
#include <cstddef>
#include <string_view>

namespace engine {

constexpr int kMaxJsonDepth = 256;
constexpr size_t kNotTooDeep = size_t(-1);

// The byte offset of the bracket that opens one level more than `limit`, or
// kNotTooDeep. Brackets inside strings do not count.
size_t jsonTooDeepAt(std::string_view text, int limit = kMaxJsonDepth);

}  // namespace engine
