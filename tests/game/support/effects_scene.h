/*
 * Builds a small world in which a hit on a target can be played out from projectile to floating
 * number. The constructor makes the templates first and then wires them together: the target's
 * counter refers to the number template, and the projectile refers to the explosion template. No
 * projectile is launched here; a test places its own copies, runs the world in fixed ticks and
 * then looks up what has appeared by component or by name.
 */
#pragma once
// A small test-rig scene built in code: the main camera, the floating-number
// template (fade, facing, body, "HPLabel" text), a hit target with its
// counter and hit dispatch, and projectile and explosion templates.
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/world_text.h"
#include "engine/scene/world.h"
#include "game/effects/always_face.h"
#include "game/effects/hp_particle_script.h"
#include "game/effects/hp_script.h"
#include "game/effects/player_collision_script.h"
#include "game/effects/projectile_script.h"

namespace effects_test {

inline constexpr float kTick = 0.02f;

struct EffectsScene {
    engine::World world;
    // Taken from the world in the constructor's initialiser list, so the world must stay declared
    // before it.
    engine::PhysicsWorld& physics;
    // The raw pointers here refer to objects that belong to the world's scene, and they are valid
    // only while those objects exist there.
    engine::GameObject* camera;
    engine::GameObject* numberTemplate;
    engine::GameObject* target;
    engine::GameObject* projectileTemplate;
    engine::GameObject* explosionTemplate;
    HPScript* hp;
    PlayerCollisionScript* hits;

    EffectsScene() : physics(world.system<engine::PhysicsWorld>()) {
        engine::log::setEcho(false);
        // Throws away log lines that an earlier test may have left in the capture.
        engine::log::takeCaptured();
        auto& scene = world.scene();
        camera = &scene.createObject("Main Camera");
        camera->transform().setPosition({0, 0, -10});

        numberTemplate = &scene.createTemplate("HP Particle");
        numberTemplate->addComponent<HPParticleScript>();
        numberTemplate->addComponent<AlwaysFace>();
        // Without gravity a number moves only as its own scripts drive it and doesn't drop away
        // during a test.
        numberTemplate->addComponent<engine::Rigidbody>().useGravity = false;
        // Made as a child of the number template, so every copy brings its own text along. The
        // name is what label() searches for, so the two must change together.
        scene.createTemplate("HPLabel", numberTemplate).addComponent<engine::WorldText>();

        target = &scene.createObject("Target");
        target->transform().setPosition({0, 0, 10});
        // The box reaches 2 units to each side and half a unit in depth, so its front face toward
        // the camera lies at z 9.5.
        target->addComponent<engine::BoxCollider>().size = {4, 4, 1};
        hp = &target->addComponent<HPScript>();
        hp->HPParticle.reset(numberTemplate);
        hits = &target->addComponent<PlayerCollisionScript>();

        explosionTemplate = &scene.createTemplate("Explosion");
        projectileTemplate = &scene.createTemplate("Projectile");
        projectileTemplate->setTag("Projectile");
        projectileTemplate->addComponent<engine::SphereCollider>().radius = 0.1f;
        auto& body = projectileTemplate->addComponent<engine::Rigidbody>();
        body.useGravity = false;
        // Contacts can't set the shot spinning, so it keeps the orientation it was launched with.
        body.constraints = engine::RigidbodyConstraints::FreezeRotation;
        auto& shot = projectileTemplate->addComponent<ProjectileScript>();
        shot.Damage = -1;
        shot.Explosion.reset(explosionTemplate);
    }

    void step(int ticks = 1) { world.run(ticks, kTick); }

    // Live floating numbers, in spawn order.
    std::vector<engine::GameObject*> numbers() {
        std::vector<engine::GameObject*> out;
        for (auto* n : world.scene().findObjectsOfType<HPParticleScript>()) out.push_back(&n->gameObject());
        return out;
    }
    std::vector<engine::GameObject*> named(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (auto& o : world.scene().objects())
            if (!o->isDestroyed() && o->name() == name) out.push_back(o.get());
        return out;
    }
    static engine::WorldText& label(engine::GameObject& number) {
        // Neither lookup is checked for null, so pass only objects copied from the number
        // template, such as those that numbers() returns.
        return *number.transform().find("HPLabel")->gameObject().getComponent<engine::WorldText>();
    }
};

}  // namespace effects_test
