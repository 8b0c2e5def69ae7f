#include "engine/json/json_depth.h"

#include <array>

namespace engine {

namespace {

// What a byte means to the scan; most mean nothing, and runs of them are skipped in a tight loop.
enum Class : unsigned char { kPlain, kQuote, kBackslash, kOpen, kClose };

constexpr std::array<unsigned char, 256> kClasses = [] {
    std::array<unsigned char, 256> c{};
    c['"'] = kQuote;
    c['\\'] = kBackslash;
    c['['] = c['{'] = kOpen;
    c[']'] = c['}'] = kClose;
    return c;
}();

unsigned char classOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

}  // namespace

size_t jsonTooDeepAt(std::string_view text, int limit) {
    const size_t n = text.size();
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = classOf(text[i]);
        if (c == kOpen) {
            if (++depth > limit) return i;
        } else if (c == kClose) {
            if (depth > 0) --depth;
        } else if (c == kQuote) {
            // Inside a string until its closing quote; an escape hides the byte after it.
            for (++i; i < n; ++i) {
                unsigned char s = classOf(text[i]);
                if (s == kQuote) break;
                if (s == kBackslash) ++i;
            }
        }
    }
    return kNotTooDeep;
}

}  // namespace engine
