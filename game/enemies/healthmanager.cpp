#include "game/enemies/healthmanager.h"

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/physics/ragdoll.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "game/core/ad_requests.h"
#include "game/core/combat_events.h"
#include "game/core/game_manager.h"
#include "game/enemies/terrorist_move.h"
#include "game/sniper/camera_rotate.h"

LONGSHOT_REGISTER_COMPONENT(Healthmanager) {
    type.field("PlayerHealth", &Healthmanager::PlayerHealth)
        .field("EnemyHealth", &Healthmanager::EnemyHealth)
        .field("Ragdoll", &Healthmanager::Ragdoll)
        .field("Ragdoll_init", &Healthmanager::Ragdoll_init)
        .field("Enemy_HealthBar_Canvas", &Healthmanager::Enemy_HealthBar_Canvas)
        .field("Enemy_HealthBar", &Healthmanager::Enemy_HealthBar)
        .field("Player_HealthBar", &Healthmanager::Player_HealthBar)
        .field("Enemy_Health_Bar", &Healthmanager::Enemy_Health_Bar)
        .field("Current_Health", &Healthmanager::Current_Health)
        .field("Enemy_Death_Sound", &Healthmanager::Enemy_Death_Sound)
        .field("Bloodparticle", &Healthmanager::Bloodparticle)
        .field("Is_LastBullet", &Healthmanager::Is_LastBullet)
        .op("damage_Player", &Healthmanager::damage_Player)
        .op("Mission_Failed_Canvas", &Healthmanager::Mission_Failed_Canvas)
        .op("Show_IntestialAd", &Healthmanager::Show_IntestialAd)
        .op("No_Tnx_Button_Wait", &Healthmanager::No_Tnx_Button_Wait)
        .op("damage_Enemy", &Healthmanager::damage_Enemy)
        .op("Make_Ragdoll", &Healthmanager::Make_Ragdoll)
        .op("Ragdoll_Off", &Healthmanager::Ragdoll_Off);
}

namespace {
Terrorist_Move& enemyBehaviour(const Healthmanager& health) {
    auto* move = health.getComponent<Terrorist_Move>();
    if (!move) throw engine::MissingReference("Terrorist_Move beside the Healthmanager of " + health.gameObject().name());
    return *move;
}
}  // namespace

void Healthmanager::onLevelStart() {
    // The player's instance adds its EnemyHealth too, which is why it is 0 there.
    GameManager::Instance->Enemy_Health_Check(EnemyHealth);
    if (engine::Camera* main = engine::Camera::main(world())) Cam = &main->gameObject();
    Current_Health = EnemyHealth;
}

// The bar always faces the player. The player's own instance has no bar.
void Healthmanager::onTick() {
    if (!Cam || !Cam->activeInTree() || !Enemy_HealthBar_Canvas) return;
    Enemy_HealthBar_Canvas->transform().lookAt(Cam->transform().position());
}

void Healthmanager::damage_Enemy(float damage) {
    GameManager& manager = *GameManager::Instance;
    manager.Enemy_Health_Damage(damage);
    EnemyHealth -= damage;
    Enemy_HealthBar->setValue(EnemyHealth);
    if (EnemyHealth < Current_Health) Enemy_Health_Bar->setActive(true);

    if (EnemyHealth <= 0) {
        manager.Total_Enemy -= 1;
        Terrorist_Move& move = enemyBehaviour(*this);
        move.Is_death = true;
        manager.After_Kill_Enemy(move.ID);
        Make_Ragdoll();
        // Not governed by the sound switch; the source sits on the now hidden enemy.
        move.fireSound->clip = Enemy_Death_Sound;
        move.fireSound->play();
        manager.Enemy.remove(engine::Ref<engine::GameObject>(&gameObject()));
    }

    Bloodparticle->transform().setPosition(manager.hitposition);
    Bloodparticle->play();
}

namespace {

engine::Transform* findNode(engine::Transform& root, const std::string& name) {
    if (root.gameObject().name() == name) return &root;
    for (engine::Transform* child : root.children())
        if (engine::Transform* found = findNode(*child, name)) return found;
    return nullptr;
}

// A gun in the enemy's hand moves to the same hand of the ragdoll, keeping its
// grip, so it goes down with the body instead of vanishing with the enemy.
void handOver(const engine::Ref<engine::GameObject>& held, engine::GameObject& ragdoll) {
    if (!held || !held->activeSelf()) return;
    engine::Transform* hand = held->transform().parent();
    if (!hand) return;
    if (engine::Transform* same = findNode(ragdoll.transform(), hand->gameObject().name()))
        held->transform().setParent(same, false);
}

}  // namespace

void Healthmanager::Make_Ragdoll() {
    if (!Ragdoll_init) {
        engine::Transform& body = transform();
        Ragdoll_init = &scene().spawn(*Ragdoll, body.position(), body.rotation());
        // The ragdoll falls from the pose the enemy died in, with the guns it held.
        if (auto* ragdoll = Ragdoll_init->getComponent<engine::Ragdoll>()) ragdoll->startFrom(gameObject());
        if (auto* move = gameObject().getComponent<Terrorist_Move>()) {
            for (const auto& gun : move->Enemy_Gun) handOver(gun, *Ragdoll_init);
            handOver(move->Left_Hand_Gun, *Ragdoll_init);
        }
        gameObject().setActive(false);
        engine::ParticleEffect& blood = *GameManager::Instance->Blood_Scale_Particle;
        blood.transform().setPosition(Ragdoll_init->transform().position());
        blood.play();
    }
    schedule("Ragdoll_Off", 5);
}

void Healthmanager::Ragdoll_Off() { Ragdoll_init->setActive(false); }

// The level is won from the moment the final shot is fired: shots and rockets
// that land during the bullet's flight no longer count, so the mission cannot
// fail on top of the win.
void Healthmanager::hurtPlayer(float damage, engine::Vec3 from) {
    const CameraRotate* sniper = GameManager::Instance->Cam_Script.get();
    if (sniper && sniper->Last_Enemy) return;  // set by the final shot
    world().system<CombatEvents>().hurtFrom.push_back(from);
    PlayerHealth -= damage;
    damage_Player();
}

void Healthmanager::damage_Player() {
    Player_HealthBar->setValue(PlayerHealth);
    if (PlayerHealth > 0) return;
    GameManager& manager = *GameManager::Instance;
    manager.Game_Over = false;
    manager.Main_Button_Canvas->setActive(false);
    manager.Play_Area_Canvas->setActive(false);
    manager.ScopeButton->setActive(false);
    schedule("Mission_Failed_Canvas", 3);
}

void Healthmanager::Mission_Failed_Canvas() {
    GameManager& manager = *GameManager::Instance;
    manager.BG_Music_Main_Screen->setActive(false);
    manager.BG_Music_Play_Area->setActive(false);
    manager.Mission_Failed->setActive(true);
    manager.Main_Button_Canvas->setActive(false);
    schedule("Show_IntestialAd", 1.5f);
    schedule("No_Tnx_Button_Wait", manager.No_Tnx_Wait_time);
}

void Healthmanager::Show_IntestialAd() { world().system<AdRequests>().requestInterstitial(); }

void Healthmanager::No_Tnx_Button_Wait() {
    engine::log::info("No tnx");
    GameManager::Instance->No_Tnx_Button->setActive(true);
}
