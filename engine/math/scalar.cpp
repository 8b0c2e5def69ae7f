#include "engine/math/scalar.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

// The text std::to_chars gives a float: the shortest digits that read back to
// it, in fixed or scientific notation, whichever is shorter (fixed on a tie;
// a whole number in fixed notation shows its exact digits).
// fmt finds the digits, so the text is the same where the standard library has
// no floating-point to_chars (the browser build's libc++).
std::string shortestText(float v) {
    if (v == 0.0f) return "0";  // also folds -0 into 0
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // fmt's "{:e}" with no precision would pad to six digits; "{}" is shortest.
    std::string text = fmt::format("{}", std::fabs(v));
    // Split into significant digits and the power of ten of the first one.
    int exponent = 0;
    if (auto e = text.find('e'); e != std::string::npos) {
        exponent = std::stoi(text.substr(e + 1));
        text.resize(e);
    }
    auto point = text.find('.');
    int integerDigits = point == std::string::npos ? int(text.size()) : int(point);
    if (point != std::string::npos) text.erase(point, 1);
    auto first = text.find_first_not_of('0');
    std::string digits = text.substr(first, text.find_last_not_of('0') - first + 1);
    exponent += integerDigits - 1 - int(first);

    int count = int(digits.size());
    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    } else if (count <= exponent + 1) {
        fixed = fmt::format("{:.0f}", std::fabs(double(v)));  // a whole number: all its digits, as to_chars
        if (int(fixed.size()) != exponent + 1) fixed = digits + std::string(exponent + 1 - count, '0');
    } else {
        fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
    std::string scientific = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") +
                             fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    std::string& shortest = scientific.size() < fixed.size() ? scientific : fixed;
    return v < 0 ? "-" + shortest : shortest;
}

}  // namespace engine
