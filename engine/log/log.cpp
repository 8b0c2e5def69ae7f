#include "engine/log/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <mutex>

namespace engine::log {
namespace {

// The capture keeps the newest lines only, so a long soak run cannot grow it without bound.
constexpr size_t kCaptureLimit = 10000;

struct Sink {
    std::mutex mutex;
    std::deque<Line> lines;
    bool echo = true;
    std::shared_ptr<spdlog::logger> console = [] {
        auto logger = spdlog::stderr_color_mt("longshot");
        logger->set_pattern("[%l] %v");
        return logger;
    }();
};

// Never destroyed, so a line written from another static's destructor or a
// worker thread at exit still has somewhere to go.
Sink& sink() {
    static Sink* s = new Sink;
    return *s;
}

}  // namespace

void write(Level level, std::string_view text) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        if (level == Level::Error) s.console->error("{}", text);
        else s.console->info("{}", text);
    }
    s.lines.push_back({level, std::string(text)});
    if (s.lines.size() > kCaptureLimit) s.lines.pop_front();
}

std::vector<Line> takeCaptured() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::vector<Line> out(s.lines.begin(), s.lines.end());
    s.lines.clear();
    return out;
}

std::vector<Line> peekCaptured() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

void setEcho(bool on) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

const char* levelName(Level level) { return level == Level::Error ? "error" : "info"; }

}  // namespace engine::log
