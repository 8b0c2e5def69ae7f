#pragma once
// Every key the game keeps in the preferences store, with its type and the
// value a reader gets while it was never written. Nothing else in the game
// spells a key: readers and writers go through the functions below.
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace keys {

struct IntKey {
    const char* name;
    int fallback;
};

struct FloatKey {
    std::string name;
    float fallback = 0.0f;
};

// A per-agent or per-gun value: the prefix followed at once by the list index
// in plain decimal ("Player_Health" + 10 -> "Player_Health10").
struct IndexedFloatKey {
    const char* prefix;
    FloatKey operator[](int index) const;
};

// Levels completed through the outcome screen; the level label shows it + 1.
inline constexpr IntKey Set_Level{"Set_Level", 0};
// Index of the level record built at level start.
inline constexpr IntKey Next_Level{"Next Level", 0};
// Switches: 0 means on, 1 off; a fresh install has everything on.
inline constexpr IntKey BG_Music{"BG_Music", 0};
inline constexpr IntKey Sound{"Sound", 0};
inline constexpr IntKey Vibration{"Vibration", 0};
// Coin balance and the next upgrade prices. The level-start reader passes the
// scene's current value as its own default.
inline constexpr IntKey Total_Coin{"Total Coin", 0};
inline constexpr IntKey Upgrade_Coin{"Upgrade Coin", 5};
inline constexpr IntKey Upgrade_Gun_Coin{"Upgrade Gun Coin", 10};
// What the next earned rewarded ad pays: 0 nothing, 1 the multiplied win
// reward, 2 continuing a failed mission.
inline constexpr IntKey Ad_Count{"Ad_Count", 0};
// 0: banner and interstitial ads on; anything else: off.
inline constexpr IntKey Remove_Ad{"Remove_Ad", 0};

// Options beside the switches: the music and effects volumes (0 to 1), the
// factor on the scene's swipe speed, shadows (0 on, 1 off, as the switches)
// and the share of the window's resolution the scene is drawn at. Their
// defaults play exactly as the game did before it had them.
inline const FloatKey Music_Volume{"Music Volume", 1.0f};
inline const FloatKey Effects_Volume{"Effects Volume", 1.0f};
inline const FloatKey Aim_Sensitivity{"Aim Sensitivity", 1.0f};
inline constexpr IntKey Shadows{"Shadows", 0};
inline const FloatKey Resolution_Scale{"Resolution Scale", 1.0f};

inline constexpr IndexedFloatKey Player_Health{"Player_Health"};
inline constexpr IndexedFloatKey Player_Hiding{"Player_Hiding"};
inline constexpr IndexedFloatKey Player_Reload{"Player_Reload"};
inline constexpr IndexedFloatKey Player_Aim{"Player_Aim"};
inline constexpr IndexedFloatKey Damage_Pistol{"Damage_Pistol"};
inline constexpr IndexedFloatKey Fire_Rate_Pistol{"Fire_Rate_Pistol"};
inline constexpr IndexedFloatKey Magazine_Pistol{"Magazine_Pistol"};
inline constexpr IndexedFloatKey Damage_Sniper{"Damage_Sniper"};
inline constexpr IndexedFloatKey Fire_Rate_Sniper{"Fire_Rate_Sniper"};
inline constexpr IndexedFloatKey Magazine_Sniper{"Magazine_Sniper"};

// The indexed key text: prefix, then the index's decimal digits.
std::string indexed(std::string_view prefix, int index);

// Each goes to the preferences of the world given.
int read(engine::World& world, const IntKey& key);
// For the few readers that bring their own default.
int read(engine::World& world, const IntKey& key, int fallback);
void write(engine::World& world, const IntKey& key, int value);
float read(engine::World& world, const FloatKey& key);
void write(engine::World& world, const FloatKey& key, float value);

// A switch plays, sounds or vibrates only while it reads exactly 0.
bool isOn(engine::World& world, const IntKey& switchKey);
// 1 becomes 0 and 0 becomes 1; any other value stays. Returns the value read
// back afterwards.
int toggle(engine::World& world, const IntKey& switchKey);

}  // namespace keys
