// Feeds arbitrary request lines to one protocol session over the test scene:
// every line must get one JSON reply and the session must go on.
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/headless/session.h"
#include "engine/json/json_depth.h"
#include "engine/log/log.h"

namespace {

Session& session() {
    static Session* s = [] {
        engine::log::setEcho(false);
        RunOptions o;
        o.contentDir = LONGSHOT_TEST_CONTENT_DIR;
        auto* fresh = new Session(o);
        fresh->handle(R"({"op":"load","scene":"Protocol"})");
        return fresh;
    }();
    return *s;
}

// Long runs of frames only cost time; keep each request short.
std::string bounded(const std::string& line) {
    // Too deep to rewrite safely; the session refuses it as it is.
    if (engine::jsonTooDeepAt(line) != engine::kNotTooDeep) return line;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return line;
    if (j.contains("frames") && j["frames"].is_number() && j["frames"].get<double>() > 5) j["frames"] = 5;
    if (j.contains("seconds") && j["seconds"].is_number() && j["seconds"].get<double>() > 0.1) j["seconds"] = 0.1;
    if (j.contains("op") && j["op"] == "quit") j["op"] = "log";
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string reply = session().handle(bounded(input.substr(start, end - start)));
        auto j = nlohmann::json::parse(reply, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("ok")) throw std::logic_error("a reply that is not one JSON object: " + reply);
        start = end + 1;
    }
    engine::log::takeCaptured();
    return 0;
}
