#pragma once
// RGBA colour with float channels in [0, 1].
namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Color&) const = default;
};

Color lerp(Color a, Color b, float t);  // t clamped to [0, 1]

// A colour in linear light (as model files keep their factors) as it looks on
// screen (gamma 2.2), the way materials hold colours and the player decodes
// them; alpha unchanged.
Color fromLinear(Color linear);

}  // namespace engine
