#pragma once
// A world's state as one number, so a replay can say whether it reached the
// same state as the run it replays, bit for bit.
//   frameHash: the clock, the random sequence and every object's name, flags
//              and transform; cheap enough for every frame.
//   stateHash: the frame hash and every registered field of every component.
#include <cstdint>
#include <string>

namespace engine {

class World;

uint64_t frameHash(World& world);
uint64_t stateHash(World& world);
// Sixteen hex digits.
std::string hashText(uint64_t hash);

}  // namespace engine
