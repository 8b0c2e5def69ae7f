/*
 * Turns a flat list of name and value pairs into RunOptions, stopping at the first problem and
 * returning its text. Numbers pass through one strict reader and a range check before they are
 * stored. Options read before an error keep their new values.
 */
#include "apps/headless/options.h"

#include <cmath>
#include <stdexcept>

namespace {

// std::stod stops at the first character it cannot use, so the length check refuses "12abc", where
// it uses 2 of 5. It also accepts "inf" and "nan", which isfinite refuses.
bool readNumber(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string parseRunOptions(const std::vector<std::string>& args, RunOptions& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return "option " + a + " needs a value";
        const std::string& v = args[++i];
        double d = 0;
        if (a == "--content") out.contentDir = v;
        else if (a == "--prefs") out.prefs = v;
        else if (a == "--record") out.record = v;
        else if (a == "--replay") out.replay = v;
        else if (a == "--seed") {
            if (!readNumber(v, d) || d < 0 || d != std::floor(d)) return "--seed needs a whole number, got " + v;
            out.seed = uint64_t(d);
        } else if (a == "--dt") {
            if (!readNumber(v, d) || d <= 0 || d > 1) return "--dt needs seconds above 0 and at most 1, got " + v;
            out.dt = float(d);
        } else if (a == "--screen") {
            auto x = v.find('x');
            double w = 0, h = 0;
            if (x == std::string::npos || !readNumber(v.substr(0, x), w) || !readNumber(v.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
                return "--screen needs WIDTHxHEIGHT, got " + v;
            // Fractions are cut off: 1280.5x720 gives 1280 by 720.
            out.screenWidth = int(w);
            out.screenHeight = int(h);
        } else if (a == "--ads") {
            if (v != "manual" && v != "threaded") return "--ads needs manual or threaded, got " + v;
            out.threadedAds = v == "threaded";
        } else {
            return "unknown option " + a;
        }
    }
    return "";
}
