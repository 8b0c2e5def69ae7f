#pragma once
// Engine log: two levels, written to stderr and kept in a capture buffer that
// tests and the headless runner read back. When to log an error rather than
// throw is written once, in engine/log/errors.h.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Error };

struct Line {
    Level level;
    std::string text;
};

void write(Level level, std::string_view text);

inline void info(std::string_view text) { write(Level::Info, text); }
inline void error(std::string_view text) { write(Level::Error, text); }

template <class... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void error(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Lines written since the last take; the buffer is emptied.
std::vector<Line> takeCaptured();
// Lines written since the last take, left in place.
std::vector<Line> peekCaptured();
// Stop or resume echoing to stderr (tests keep the console quiet).
void setEcho(bool on);

const char* levelName(Level level);

}  // namespace engine::log
