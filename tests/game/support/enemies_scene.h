/*
 * Builds a World in the EnemyScene constructor, then lets a test add enemies and step time. A test
 * calls pathRoot(), passes the root to enemy(), and then advances with run() or runUntil().
 * enemy() wires each Terrorist_Move to the player rig, facing object and effect templates that the
 * constructor stored in the scene's fields. Animation reports back through StateLog: the
 * controller from enemyController() puts an Entered_ event in each state, and the registered
 * method of that name appends to the list the test reads. The world holds the objects; the scene's
 * raw pointers only refer to them.
 */
#pragma once
// A small play scene built in code for the enemy tests: the game manager, the
// main camera with the player's health, four shot points, a shared facing
// object, effect templates, and helpers that lay out path roots and enemies
// the way the level setup does.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/gun_data.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/random_point_create.h"
#include "game/enemies/terrorist_move.h"
#include "game/enemies/waypoint_create.h"

// Records the animation states an enemy enters through its triggers: every
// state of the test controller calls Entered_<state> just after entry.
class StateLog : public engine::Component {
public:
    // Names stay in order of entry and repeats are kept: Walk, Fire, Fire makes three entries and
    // count("Fire") gives 2. Nothing here empties the list, so a test that cares about a later
    // phase clears it or compares counts.
    std::vector<std::string> entered;
    void Entered_Walk() { entered.push_back("Walk"); }
    void Entered_Idle() { entered.push_back("Idle"); }
    void Entered_Run() { entered.push_back("Run"); }
    void Entered_Sit_Idle() { entered.push_back("Sit_Idle"); }
    void Entered_Fire() { entered.push_back("Fire"); }
    void Entered_Stand_Up() { entered.push_back("Stand_Up"); }
    int count(const std::string& state) const { return int(std::count(entered.begin(), entered.end(), state)); }
};

LONGSHOT_REGISTER_COMPONENT(StateLog) {
    // Animation events carry these names as text, so each must equal "Entered_" plus an entry of
    // kEnemyStates. Adding a state takes the array entry, the method and the op together.
    type.op("Entered_Walk", &StateLog::Entered_Walk)
        .op("Entered_Idle", &StateLog::Entered_Idle)
        .op("Entered_Run", &StateLog::Entered_Run)
        .op("Entered_Sit_Idle", &StateLog::Entered_Sit_Idle)
        .op("Entered_Fire", &StateLog::Entered_Fire)
        .op("Entered_Stand_Up", &StateLog::Entered_Stand_Up);
}

namespace enemies_test {

using engine::GameObject;
using engine::Vec3;

// Each string serves as state name, trigger name and event suffix at once: "Sit_Idle" is entered
// by the trigger Sit_Idle and sends Entered_Sit_Idle.
inline const char* const kEnemyStates[] = {"Walk", "Idle", "Run", "Sit_Idle", "Fire", "Stand_Up"};

// Every trigger leads to the state of its name from any state, restarting a
// state that is already playing, so each trigger sent is one entry in the
// StateLog. With `shotEvent` the "Fire" state calls Fire_Particle once.
inline std::shared_ptr<engine::AnimatorController> enemyController(bool shotEvent) {
    auto c = std::make_shared<engine::AnimatorController>();
    // The entry state is reached without a trigger, so a log can begin with an Idle that no code
    // asked for.
    c->entry = "Idle";
    for (const char* s : kEnemyStates) {
        engine::AnimatorState st;
        st.name = s;
        st.length = 1;
        st.loop = true;
        // The event sits slightly after the start, and well before the shot event at 0.05, so
        // "Fire" is logged before Fire_Particle is called.
        st.events.push_back({0.001f, std::string("Entered_") + s});
        if (shotEvent && st.name == "Fire") st.events.push_back({0.05f, "Fire_Particle"});
        c->states.push_back(st);
        c->transitions.push_back({"", s, s, true});
    }
    return c;
}

struct EnemyScene {
    // Declared first and therefore destroyed last: the controller and the pointer list below go
    // before the world does.
    engine::World world;
    GameManager* gm = nullptr;
    GameObject* camera = nullptr;
    Healthmanager* player = nullptr;
    GameObject* playerRig = nullptr;
    // Holds the points in the order they were added to Random_Point, so index k names the same
    // point in both.
    std::vector<GameObject*> shotPoints;
    GameObject* lookAt = nullptr;
    GameObject* bulletTrail = nullptr;
    GameObject* rocketTrail = nullptr;
    GameObject* stone = nullptr;
    GameObject* blast = nullptr;
    GameObject* rocket = nullptr;
    // enemy() reads this when it is called. For a controller with the shot event, assign
    // enemyController(true) here before making the enemy.
    std::shared_ptr<engine::AnimatorController> controller = enemyController(false);

    explicit EnemyScene(float playerHealth = 100) {
        engine::log::setEcho(false);
        // The store is opened before the key is written, since the write goes through this world's
        // preferences.
        world.system<engine::Preferences>().open(":memory:");
        keys::write(world, keys::BG_Music, 1);
        auto& scene = world.scene();

        auto& manager = scene.createObject("GameManager");
        gm = &manager.addComponent<GameManager>();
        gm->Level_Text = &scene.createObject("Level Text", &manager).addComponent<engine::Text>();

        playerRig = &scene.createObject("Player");
        playerRig->transform().setPosition({0, 10, -40});
        gm->Player = engine::Ref<engine::Transform>(playerRig);

        camera = &scene.createObject("Main Camera", playerRig);
        camera->setTag("MainCamera");
        // The offset is relative to the rig: with the rig at (0, 10, -40) and unrotated, the
        // camera stands at (0, 10, -40.23).
        camera->transform().setLocalPosition({0, 0, -0.23f});
        camera->addComponent<engine::Camera>();
        player = &camera->addComponent<Healthmanager>();
        player->PlayerHealth = playerHealth;
        auto& bar = scene.createObject("Player Health", camera).addComponent<engine::Slider>();
        // The bar's maximum stays 100 whatever playerHealth is, so a scene built with 50 keeps the
        // same scale.
        bar.setMaxValue(100);
        player->Player_HealthBar = &bar;
        gm->Healthmanager_Script = player;
        gm->Main_Cam = camera;
        // Each name must match one of the comparisons below, or its object is created without the
        // manager getting a pointer to it. Mission_Failed and No_Tnx_Button start switched off;
        // the other five stay on.
        for (const char* screen : {"Main_Button_Canvas", "Play_Area_Canvas", "ScopeButton", "Mission_Failed",
                                   "BG_Music_Main_Screen", "BG_Music_Play_Area", "No_Tnx_Button"}) {
            auto& o = scene.createObject(screen);
            std::string n = screen;
            if (n == "Main_Button_Canvas") gm->Main_Button_Canvas = &o;
            if (n == "Play_Area_Canvas") gm->Play_Area_Canvas = &o;
            if (n == "ScopeButton") gm->ScopeButton = &o;
            if (n == "Mission_Failed") { gm->Mission_Failed = &o; o.setActive(false); }
            if (n == "BG_Music_Main_Screen") gm->BG_Music_Main_Screen = &o;
            if (n == "BG_Music_Play_Area") gm->BG_Music_Play_Area = &o;
            if (n == "No_Tnx_Button") { gm->No_Tnx_Button = &o; o.setActive(false); }
        }
        gm->RPG_Sound = &scene.createObject("RPG Sound").addComponent<engine::AudioSource>();

        auto& points = scene.createObject("Shot Points");
        auto& publish = points.addComponent<Random_Point_Create>();
        // Offsets are local to the player rig, so the points move with it. At the starting
        // position, point 0 lies at (-3, 10, -38) and point 3 at (0, 8, -37).
        const Vec3 offsets[] = {{-3, 0, 2}, {0, 0, 0}, {3, 0, 2}, {0, -2, 3}};
        for (int k = 0; k < 4; ++k) {
            auto& p = scene.createObject("Shot Point " + std::to_string(k), playerRig);
            p.transform().setLocalPosition(offsets[k]);
            shotPoints.push_back(&p);
            publish.Random_Point.add(engine::Ref<engine::Transform>(&p));
        }
        // All enemies made by enemy() receive this same object, so moving it for one moves it for
        // the others too.
        lookAt = &scene.createObject("Lookat Point");

        bulletTrail = &effectTemplate("Bullet Trail");
        rocketTrail = &effectTemplate("Rocket Trail");
        stone = &effectTemplate("Stone Spray");
        blast = &effectTemplate("Rocket Blast");
        // Made directly rather than through effectTemplate(), so it carries no ParticleEffect.
        rocket = &scene.createTemplate("Rocket");
    }

    GameObject& effectTemplate(const std::string& name) {
        auto& t = world.scene().createTemplate(name);
        t.addComponent<engine::ParticleEffect>();
        return t;
    }

    // A path root at the first point with path points and alert points as children, in that order.
    GameObject& pathRoot(const std::vector<Vec3>& path, const std::vector<Vec3>& alerts) {
        auto& scene = world.scene();
        auto& root = scene.createObject("Path");
        // The path must hold at least one point, because front() on an empty vector is undefined.
        // The root is placed before its children are made; they are then set with setPosition, not
        // setLocalPosition, so both lists are given in world coordinates.
        root.transform().setPosition(path.front());
        for (size_t k = 0; k < path.size(); ++k)
            scene.createObject("P" + std::to_string(k), &root).transform().setPosition(path[k]);
        // Three path points and two alerts give the children P0, P1, P2, Alert0, Alert1. The tag
        // is what sets alerts apart from path points; an empty list simply adds none.
        for (size_t k = 0; k < alerts.size(); ++k) {
            auto& a = scene.createObject("Alert" + std::to_string(k), &root);
            a.setTag("Alert_Point");
            a.transform().setPosition(alerts[k]);
        }
        // Added last, so the component joins a root whose children are already complete and
        // tagged.
        root.addComponent<WaypointCreate>();
        return root;
    }

    // An enemy on the path root with its gun set and waits, fields set as the
    // level setup sets them; it starts at the next frame.
    // With `asTemplate` it is a template for the level setup to copy.
    Terrorist_Move& enemy(GameObject& root, int gunId, float idleWait, float gunWait, int rocketSlots = 2,
                          bool asTemplate = false) {
        auto& scene = world.scene();
        auto& e = asTemplate ? scene.createTemplate("Terrorist") : scene.createObject("Terrorist");
        // child() reads this flag, so it must be set before the first gun or child is made.
        // Otherwise a template enemy would get ordinary scene objects as parts.
        makeTemplates_ = asTemplate;
        e.transform().setPosition(root.transform().position());
        auto& anim = e.addComponent<engine::Animator>();
        e.addComponent<StateLog>();
        auto& voice = e.addComponent<engine::AudioSource>();
        auto& move = e.addComponent<Terrorist_Move>();
        auto& health = e.addComponent<Healthmanager>();
        health.EnemyHealth = 100;
        move.animator = &anim;
        move.fireSound = &voice;
        move.f = 2;
        // The three lists are filled in step, so indices 0 to 8 match a gun, its controller and
        // its sound. The clip names differ by index, "shot 3" belonging to gun 3, while the
        // controller is the same for all nine.
        for (int g = 0; g < 9; ++g) {
            move.Enemy_Gun.add(&gun(e, "Gun " + std::to_string(g), 10, 20));
            move.animatorController.add(controller);
            move.Gun_Sound.push_back(engine::AudioClip::fromTone("shot " + std::to_string(g), {}));
        }
        // Kept apart from the nine numbered guns and not added to Enemy_Gun. Like them it comes
        // out of gun() switched off.
        move.RPG_Gun = &gun(e, "RPG", 10, 20);
        move.Left_Hand_Gun = &child("Left Hand Gun", e);
        // child() leaves objects active, so this one is switched off by hand, unlike those from
        // gun().
        move.Left_Hand_Gun->setActive(false);
        move.RPG_Particle = rocketTrail->getComponent<engine::ParticleEffect>();
        move.Bullet_Particle = bulletTrail->getComponent<engine::ParticleEffect>();
        move.Stone_Particle = stone->getComponent<engine::ParticleEffect>();
        move.RPG_Blast_Particle = blast->getComponent<engine::ParticleEffect>();
        move.RPG_Rocket = rocket;
        move.Spawn_Pos = &child("Spawn Pos", e);
        move.Spawn_Pos->transform().setLocalPosition({0, 1.5f, 0.5f});
        move.Bullet_Trail_Position = {0, -100, 0};
        // The slots start as null entries, so the list has its length before any rocket exists;
        // rocketSlots of 0 leaves it empty.
        for (int k = 0; k < rocketSlots; ++k) move.Rocket_init.add(nullptr);
        move.Enemy_Path = &root;
        move.Target_Player = playerRig;
        move.Lookat_Point = lookAt;
        move.Gun_Id = gunId;
        move.Idle_Wait_time = idleWait;
        move.Gun_Wait_time = gunWait;
        // Reset so that later calls to gun() or child() from a test make ordinary objects again.
        makeTemplates_ = false;
        return move;
    }

    GameObject& gun(GameObject& owner, const std::string& name, int damage, int rocketDamage) {
        auto& g = child(name, owner);
        auto& data = g.addComponent<Gun_Data>();
        // The muzzle effect is a child of the gun, so it belongs to the gun's own branch and is
        // switched on and off with it.
        data.Fire_Particle_1 = &child("Muzzle", g).addComponent<engine::ParticleEffect>();
        data.Gun_Damage = damage;
        data.RPG_Gun_Damage = rocketDamage;
        g.setActive(false);
        return g;
    }

    GameObject& child(const std::string& name, GameObject& parent) {
        // A template's parts must be templates as well, so the choice is made here once for gun()
        // and enemy() alike.
        return makeTemplates_ ? world.scene().createTemplate(name, &parent) : world.scene().createObject(name, &parent);
    }
    bool makeTemplates_ = false;

    void run(float seconds, float dt = 0.02f) {
        // The small margin keeps rounding in t from adding a frame: 0.04 s at 0.02 gives two
        // steps. A length that is no multiple is rounded up, so 0.05 s gives three.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.step(dt);
    }
    // Steps until the condition holds; false when it did not within `seconds`.
    template <class F>
    bool runUntil(F&& condition, float seconds, float dt = 0.02f) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // test after the loop catches one that comes true on the last step.
        for (float t = 0; t < seconds; t += dt) {
            if (condition()) return true;
            world.step(dt);
        }
        return condition();
    }
};

}  // namespace enemies_test
