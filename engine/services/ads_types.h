#pragma once
// The plain records that pass between the game and the ads SDK.
#include <cstdint>
#include <string>

namespace engine::ads {

// An ad request; the game sends empty ones.
struct AdRequest {};

// A failed load (no fill, network...) or a full-screen ad that failed to open.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    // One line: "Code: 3, Domain: ..., Message: No fill."
    std::string text() const;
};

// Where a loaded ad came from; goes into log lines.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string text() const;
};

// A paid event: value in millionths of the currency unit.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A banner size; `fullWidth` is the full screen width with a height the SDK picks for the device.
struct AdSize {
    int width = 0;
    int height = 0;
    bool smart = false;
    static AdSize fullWidth() { return {0, 0, true}; }
    static AdSize fixed(int w, int h) { return {w, h, false}; }
};

}  // namespace engine::ads
