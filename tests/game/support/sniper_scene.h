#pragma once
// A small play scene built in code: the game manager with every interface
// object, sound and effect it names, the camera rig with the player's health,
// the sniper and scope controllers, and enemies shaped like the real ones
// (root with health, a "Head" and a "Body" collider). Enemy behaviour is
// present but switched off, so each test drives only what it names.
#include <string>
#include <deque>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/math/vec.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/terrorist_move.h"
#include "game/sniper/camera_rotate.h"
#include "game/sniper/scope_on_off.h"

namespace fixture {

inline constexpr float kFrame = 0.02f;

struct EnemyParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* head = nullptr;
    engine::GameObject* body = nullptr;
    Healthmanager* health = nullptr;
    Terrorist_Move* move = nullptr;
};

class SniperScene {
public:
    SniperScene();
    ~SniperScene();

    // Runs the level-start pass and the first frame, then fills the kill
    // labels as the level setup does.
    void start();
    void step(int frames = 1) { world.run(frames, kFrame); }
    // Steps until `seconds` of game time have passed.
    void advance(float seconds);

    // An enemy of kind `id` with `health`, standing at `position` (feet).
    EnemyParts& addEnemy(const std::string& name, engine::Vec3 position, float health, int id = 0);
    // A static box with this tag.
    engine::GameObject& addScenery(const std::string& name, const std::string& tag, engine::Vec3 position,
                                   engine::Vec3 size);

    // Points the main camera's rig at a world point.
    void aimAt(engine::Vec3 point);
    void openScope();
    // One tap: the press frame, then the release frame.
    void tap();

    engine::GameObject& object(const std::string& name);
    // A quiet source playing a tone clip of this name, for takeSounds.
    engine::AudioSource& source(const std::string& name, engine::GameObject* parent);
    // Clip names of the sounds played since the last call.
    std::vector<std::string> takeSounds();
    std::vector<std::string> logLines();

    engine::World world;
    engine::Input& input;
    engine::PhysicsWorld& physics;
    GameManager* gm = nullptr;
    CameraRotate* sniper = nullptr;
    ScopeONOFF* scope = nullptr;
    Healthmanager* playerHealth = nullptr;
    engine::GameObject* rig = nullptr;
    engine::GameObject* mainCamera = nullptr;
    engine::GameObject* player = nullptr;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::deque<EnemyParts> enemies;

private:
    engine::GameObject& make(const std::string& name, engine::GameObject* parent = nullptr);
    engine::GameObject* manager_ = nullptr;
    engine::GameObject* ui_ = nullptr;
    engine::GameObject* ragdoll_ = nullptr;
};

}  // namespace fixture
