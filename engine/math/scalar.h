#pragma once
// Scalar helpers shared by the engine and the game.
#include <string>

namespace engine {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
float inverseLerp(float a, float b, float v);
// Wraps t into [0, length).
float repeat(float t, float length);
float moveTowards(float current, float target, float maxDelta);
// Shortest signed difference between two angles in degrees, in [-180, 180].
float deltaAngle(float current, float target);
bool approximately(float a, float b);

// Shortest decimal text that reads back to the same float: 20, 2.5, -3, 0.1.
std::string shortestText(float v);

}  // namespace engine
