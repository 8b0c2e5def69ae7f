/*
 * Blast collects the colliders within radius on the hitlayer mask, pushes each one and damages
 * those with health. When the enemy total is used up, it hides the play controls and hands over to
 * the camera script for the win screen and spin bar. CameraRotate calls it when a shot hits an
 * explosive box, before switching that box off.
 */
#include "game/sniper/blast_effect.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/enemies/healthmanager.h"
#include "game/sniper/camera_rotate.h"

LONGSHOT_REGISTER_COMPONENT(Blast_Effect) {
    type.field("radius", &Blast_Effect::radius)
        .field("rb", &Blast_Effect::rb)
        .field("hitlayer", &Blast_Effect::hitlayer)
        .field("force", &Blast_Effect::force)
        .field("Hits", &Blast_Effect::Hits)
        .field("POS", &Blast_Effect::POS)
        .op("Blast", &Blast_Effect::Blast);
}

namespace {
constexpr float kBlastDamage = 100;
}

void Blast_Effect::Blast() {
    engine::Vec3 centre = transform().position();
    Hits.clear();
    for (engine::Collider* c : world().system<engine::PhysicsWorld>().overlapSphere(centre, radius, hitlayer))
        Hits.emplace_back(c);

    GameManager& gm = *GameManager::Instance;
    for (auto& hit : Hits) {
        engine::GameObject& object = hit->gameObject();
        auto* body = object.getComponent<engine::Rigidbody>();
        // An object without a rigid body gets one here, since the explosion force needs a body to
        // act on.
        if (!body) body = &object.addComponent<engine::Rigidbody>();
        body->applyExplosionForce(force, centre, radius);

        auto* health = object.getComponent<Healthmanager>();
        if (!health) continue;
        health->damage_Enemy(kBlastDamage);
        // Read after the damage, which is what brings the total down; above zero, enemies remain
        // and play goes on.
        if (gm.Enemy_Total_Health > 0) continue;
        engine::log::info("Blast");
        gm.Play_Area_Canvas->setActive(false);
        gm.Main_Button_Canvas_Button->setActive(false);
        gm.Aim_Black->setActive(false);
        gm.Reload_bar->setActive(false);
        gm.Cam_Script->Late_Win_Screen_Blast_Effect();
        gm.Cam_Script->Spin_Bar();
    }
}
