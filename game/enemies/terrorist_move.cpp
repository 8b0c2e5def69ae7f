/*
 * Drives one enemy through patrol, the run to an alert point and firing, with the tick choosing
 * the mode from Is_check, Is_Alert and Is_Alert_Point. On arrival at an alert point a routine
 * paces the fire steps, but it only triggers animations; the firing animation calls Fire_Particle.
 * That settles the previous shot's damage, draws a new target point into R and sends a trail,
 * whose arrival shows the impact and, for gun 0, launches a rocket. Level start has to come first,
 * as it fills the paths and picks the trail.
 */
#include "game/enemies/terrorist_move.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/math/quat.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/gun_data.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/waypoint_create.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// Units a second on the way to an alert point; the patrol uses the field f instead.
constexpr float kRunSpeed = 5;
constexpr float kPatrolTurnRate = 7;
constexpr float kLevelingRate = 5;
// R is drawn from 0 to 3 and indexes the manager's Target_Player, so that list needs four entries.
constexpr int kShotPoints = 4;
constexpr int kGunIds = 9;
// Local position the camera is set to after a shake, wherever it stood before.
const Vec3 kCameraRestPosition{0, 0, -0.23f};

engine::Camera& mainCamera(engine::World& world) {
    engine::Camera* cam = engine::Camera::main(world);
    if (!cam) throw engine::MissingReference("main camera");
    return *cam;
}

// The player's health lives on the main camera.
Healthmanager& playerHealth(engine::World& world) {
    return *engine::Ref<Healthmanager>(mainCamera(world).getComponent<Healthmanager>());
}

bool reached(const engine::Transform& self, const GameObject& point) {
    // The limit is a squared distance, so 1e-10 means within 0.00001 units. So small a limit works
    // because moveTowards stops exactly on the point instead of passing it.
    return (point.transform().position() - self.position()).sqrMagnitude() < 1e-10f;
}

template <class T>
T& componentOn(const engine::Ref<GameObject>& object) {
    return *engine::Ref<T>(object->getComponent<T>());
}

}  // namespace

// ---- level start and path -------------------------------------------------

void Terrorist_Move::onLevelStart() {
    GameManager::Instance->All_Enemy.add(&gameObject());
    // Gun_Id indexes both the controllers and the guns, so each list needs an entry for it.
    animator->setController(animatorController[size_t(Gun_Id)]);
    Enemy_Gun[size_t(Gun_Id)]->setActive(true);
    Bullet_Trail_Particle = Gun_Id == 0 ? RPG_Particle : Bullet_Particle;
    if (Gun_Id == 3) Left_Hand_Gun->setActive(true);
    Set_Path();
    // Set only after the path is filled, because the patrol step indexes Path at once.
    Is_check = true;
}

// Sorts the waypoints by tag, keeping their order. The lists are not cleared first, so a second
// call would append the same route again.
void Terrorist_Move::Set_Path() {
    for (const auto& point : componentOn<WaypointCreate>(Enemy_Path).waypoint)
        (point->compareTag("Alert_Point") ? Alert_point : Path).add(point);
}

// ---- frame tick -----------------------------------------------------------

void Terrorist_Move::onTick() {
    if (Is_Alert) {
        // Cleared on each alert tick, not once, because a patrol wait that ends during the run
        // sets it again.
        Is_check = false;
        Terrorist_Move_Alert_Point();
    }
    if (Is_Alert_Point) {
        LookAtPlayer();
        Is_check = false;
    } else if (Is_check && !Is_death) {
        LookAt_Move_Point();
        moveenemy();
    }
}

// The tick code asks for the same state frame after frame, so the trigger is fired only when
// another state is playing. This relies on a state and its trigger sharing one name.
void Terrorist_Move::triggerUnlessPlaying(const char* state) {
    if (animator->currentStateName() != state) animator->fireTrigger(state);
}

void Terrorist_Move::trigger(const char* name) { animator->fireTrigger(name); }

// ---- patrol ---------------------------------------------------------------

void Terrorist_Move::LookAt_Move_Point() {
    // Lookat_Point serves as a scratch transform: placed at the enemy and turned to the waypoint,
    // it gives the wanted heading without turning the enemy itself.
    engine::Transform& look = Lookat_Point->transform();
    look.setPosition(transform().position());
    look.lookAt(Path[size_t(i)]->transform().position());
    // Using only y and w drops the pitch that a higher or lower waypoint would give. The blend
    // weight is 7 times the frame time, so 0.14 for a 0.02 s frame.
    const Quat q = look.rotation();
    // Swing about the vertical axis only, quickly but not at once.
    transform().setRotation(engine::lerp(transform().rotation(), Quat(0, q.y, 0, q.w), kPatrolTurnRate * world().clock().deltaTime));
}

// A step towards the point each frame; only the wait at a reached point is a
// routine (a routine per frame cost a coroutine frame per enemy per frame).
// The step fails as the routine's first step would, under its name.
void Terrorist_Move::moveenemy() {
    guarded("moveenemy", [&] {
        GameObject& point = *Path[size_t(i)];
        Vec3 to = point.transform().position();
        // With f at 2 and a 0.02 s frame the step is at most 0.04 units.
        transform().setPosition(engine::moveTowards(transform().position(), to, f * world().clock().deltaTime));
        triggerUnlessPlaying("Walk");
        if (!reached(transform(), point)) return;
        // Stops the patrol step during the wait; otherwise each tick at the point would start
        // another wait.
        Is_check = false;
        triggerUnlessPlaying("Idle");
        startRoutine(idleAtPoint(), "moveenemy");
    });
}

engine::Routine Terrorist_Move::idleAtPoint() {
    co_await engine::WaitForSeconds{Idle_Wait_time};
    // With three points i runs 0, 1, 2, 0. A path of one point returns to 0 each time, so the
    // enemy waits there again and again.
    i = i + 1;
    if (i == Path.count()) i = 0;
    Is_check = true;
}

// ---- alert ----------------------------------------------------------------

void Terrorist_Move::Terrorist_Move_Alert_Point() {
    GameObject& point = *Alert_point[size_t(j)];
    // Arrival is tested before the move, so the frame that lands on the point still runs and
    // firing starts on the next tick.
    if (reached(transform(), point)) {
        Is_check = false;
        // Cleared so that one arrival starts one fire routine, not one on each tick.
        Is_Alert = false;
        Terrorist_Alert();
        return;
    }
    if (Is_death) return;
    transform().setPosition(engine::moveTowards(transform().position(), point.transform().position(), kRunSpeed * world().clock().deltaTime));
    LookAt_Alert_Position();
    triggerUnlessPlaying("Run");
}

void Terrorist_Move::LookAt_Alert_Position() {
    const Vec3 target = Alert_point[size_t(j)]->transform().position();
    Lookat_Point->transform().setPosition(target);
    // Turns at once and with pitch, unlike the eased swing of the patrol.
    transform().lookAt(target);
}

void Terrorist_Move::Terrorist_Alert() { startRoutine(fireStep(), "Terrorist_Alert"); }

// With two alert points the enemy fires one step, then runs to the other point, where arrival
// starts a new routine. With any other number it stays and repeats fire steps. When the player is
// dead or the enemies' total health is used up, the routine ends with Is_Alert_Point still set, so
// the enemy keeps its aiming stance without starting new fire steps.
engine::Routine Terrorist_Move::fireStep() {
    while (true) {
        GameManager& gm = *GameManager::Instance;
        // The player's death sets Game_Over to false, and this test keeps a later fire step from
        // raising it again.
        if (playerHealth(world()).PlayerHealth > 0) gm.Game_Over = true;
        Is_Alert_Point = true;
        fireByGun();
        co_await engine::WaitForSeconds{Gun_Wait_time};

        // A dead player is no longer shot at; the revive alerts the enemy again.
        if (playerHealth(world()).PlayerHealth <= 0) co_return;
        if (Alert_point.count() != 2) continue;
        if (GameManager::Instance->Enemy_Total_Health > 0) {
            // The two flags swap together: if Is_Alert_Point stayed set, the tick would turn the
            // enemy back to the player during the run.
            Is_Alert = true;
            Is_Alert_Point = false;
            j = j == 0 ? 1 : 0;
        }
        co_return;
    }
}

// ---- firing ---------------------------------------------------------------

// One fire step's animation by gun id; the firing animation then calls
// Fire_Particle at each shot.
void Terrorist_Move::fireByGun() {
    if (Gun_Id == 0) {
        // The rocket launcher comes out in place of gun 0.
        RPG_Gun->setActive(true);
        // Only the object is hidden; rocket damage is still read from the Gun_Data on gun 0.
        Enemy_Gun[0]->setActive(false);
    }
    if (Gun_Id == 4) {
        // Gun 4 sits down once, on its first fire step.
        if (!Is_Sit) {
            triggerUnlessPlaying("Sit_Idle");
            Is_Sit = true;
        }
        trigger("Fire");
    } else if (Gun_Id == 5) {
        Stand_Up_Fire();
    } else {
        trigger("Fire");
    }
}

void Terrorist_Move::LookAtPlayer() {
    if (Gun_Id == 6 || Gun_Id == 7) {
        // These keep their pitch and ease heading and roll back to zero.
        const Quat q = transform().rotation();
        transform().setRotation(engine::lerp(q, Quat(q.x, 0, 0, q.w), kLevelingRate * world().clock().deltaTime));
        return;
    }
    // This Target_Player is the enemy's own single object, not the manager's list of the same
    // name.
    transform().lookAt(Target_Player->transform().position());
}

// One call is one fire step, and Fire_Rate counts through a cycle of five. From 0 the steps are
// Stand_Up, Fire, Fire, Fire, Sit_Idle, leaving Fire_Rate at 1, 2, 3, 4 and 0.
void Terrorist_Move::Stand_Up_Fire() {
    if (Fire_Rate >= 4) {
        triggerUnlessPlaying("Sit_Idle");
        Fire_Rate = 0;
    } else if (Fire_Rate == 0) {
        triggerUnlessPlaying("Stand_Up");
        Fire_Rate = 1;
    } else {
        trigger("Fire");
        Fire_Rate = Fire_Rate + 1;
    }
}

void Terrorist_Move::shakeCamera() {
    engine::Tweens::shakePosition(mainCamera(world()).transform(), 0.5f, 1.0f, 10, 90, true);
    // The reset waits until the shake is over, so that no leftover offset stays on the camera.
    schedule("Cam_Shake_Pos", 0.6f);
}

void Terrorist_Move::Cam_Shake_Pos() { mainCamera(world()).transform().setLocalPosition(kCameraRestPosition); }

void Terrorist_Move::Fire_Particle() {
    if (playerHealth(world()).PlayerHealth < 0) return;
    GameManager::Instance->Game_Over = true;
    playShotSound();
    // Has to come before the new draw, because it reads R as the last shot left it. If that was 1
    // and the new draw is 3, the camera is hurt now while this shot's trail goes to point 3.
    settlePreviousShot();
    R = world().random().range(0, kShotPoints);
    const Vec3 aim = GameManager::Instance->Target_Player[size_t(R)]->position();
    createImpactCopy(aim);
    componentOn<Gun_Data>(Enemy_Gun[size_t(Gun_Id)]).Fire();
    // Both guns' effects play on each shot, so RPG_Gun and its Gun_Data are needed whatever gun
    // the enemy carries.
    componentOn<Gun_Data>(RPG_Gun).Fire();
    sendTrail(aim);
}

void Terrorist_Move::playShotSound() {
    // Ids outside 0 to 8 are silent and return before the sound list is indexed.
    if (Gun_Id < 0 || Gun_Id >= kGunIds || !keys::isOn(world(), keys::Sound)) return;
    fireSound->clip = Gun_Sound.at(size_t(Gun_Id));
    fireSound->play();
}

// The previous shot's point settles its damage now; only the player's camera
// carries a health holder. With the scope closed only rockets hurt.
void Terrorist_Move::settlePreviousShot() {
    GameManager& gm = *GameManager::Instance;
    GameObject& previous = *gm.Target_Player[size_t(R)].object();
    Healthmanager* hit = previous.getComponent<Healthmanager>();
    if (!hit || !previous.activeInTree()) return;
    // With the scope open gun 0 also takes Gun_Damage here; its RPG_Gun_Damage applies when the
    // scope is closed. The shooter's position goes along as the place the hit came from.
    if (gm.Is_Scope_On) {
        hit->hurtPlayer(float(componentOn<Gun_Data>(Enemy_Gun[size_t(Gun_Id)]).Gun_Damage), transform().position());
        if (keys::isOn(world(), keys::Vibration)) gm.Vibration();
        if (Gun_Id == 0) shakeCamera();
    } else if (Gun_Id == 0) {
        shakeCamera();
        hit->hurtPlayer(float(componentOn<Gun_Data>(Enemy_Gun[0]).RPG_Gun_Damage), transform().position());
    }
}

// Each enemy creates its impact copies once, at most one per shot.
void Terrorist_Move::createImpactCopy(Vec3 aim) {
    // With both slots empty, the first shot makes the blast copy, the second the stone copy and
    // later shots neither.
    if (!RPG_Blast_Particle_init) {
        GameObject& blast = RPG_Blast_Particle->gameObject();
        RPG_Blast_Particle_init = &scene().spawn(blast, aim, blast.transform().rotation());
    } else if (!Stone_Particle_init) {
        GameObject& stone = Stone_Particle->gameObject();
        Stone_Particle_init = &scene().spawn(stone, aim, stone.transform().rotation());
    }
}

// One trail copy serves every shot: created at its rest position, later
// started from the firing gun.
void Terrorist_Move::sendTrail(Vec3 aim) {
    if (!Bullet_Trail_Particle_init) {
        GameObject& trail = Bullet_Trail_Particle->gameObject();
        Bullet_Trail_Particle_init = &scene().spawn(trail, Bullet_Trail_Position, trail.transform().rotation());
    } else {
        const GameObject& gun = Gun_Id == 0 ? *RPG_Gun : *Enemy_Gun[size_t(Gun_Id)];
        Bullet_Trail_Particle_init->transform().setPosition(gun.transform().position());
    }
    // The trail's particles stream out behind it, back toward where it came from: a tracer's streak.
    engine::Transform& trail = Bullet_Trail_Particle_init->transform();
    // A direction of almost no length gives no heading, so within 0.001 units of the aim the trail
    // keeps its rotation.
    if ((trail.position() - aim).sqrMagnitude() > 1e-6f) trail.setRotation(engine::Quat::lookRotation(trail.position() - aim));
    Bullet_Trail_Particle_init->setActive(true);
    engine::Tweens::moveTo(Bullet_Trail_Particle_init->transform(), aim, 0.5f)
        .ease(engine::Ease::Linear)
        .onComplete([self = weak_from_this(), this] {
            // The tween can outlast the enemy, so the weak pointer is checked before any member is
            // touched.
            if (self.lock()) trailArrived();
        });
}

void Terrorist_Move::trailArrived() {
    Bullet_Trail_Particle_init->setActive(false);
    Bullet_Trail_Particle_init->transform().setPosition(Bullet_Trail_Position);
    // A hit on the camera is settled by settlePreviousShot at the next shot; going on here would
    // charge a rocket twice.
    if (R == 1) return;  // it went at the player's own camera

    const engine::Ref<GameObject>& impact = Gun_Id == 0 ? RPG_Blast_Particle_init : Stone_Particle_init;
    // A bullet's first trail arrives before any stone copy exists when the second shot has yet to
    // make one.
    if (!impact) return;
    GameManager& gm = *GameManager::Instance;
    impact->transform().setPosition(gm.Target_Player[size_t(R)]->position());
    impact->setActive(true);
    componentOn<engine::ParticleEffect>(impact).play();
    if (Gun_Id != 0) return;

    if (keys::isOn(world(), keys::Sound)) gm.RPG_Sound->play();
    launchRocket();
    shakeCamera();
    // A rocket landing near the player hurts even with the scope closed.
    gm.Healthmanager_Script->hurtPlayer(float(componentOn<Gun_Data>(Enemy_Gun[0]).RPG_Gun_Damage), transform().position());
}

void Terrorist_Move::launchRocket() {
    if (n == 0) {
        GameObject& rocket = *RPG_Rocket;
        // One copy goes into each slot the list already has, so the list's length sets the number
        // of rockets.
        for (auto& slot : Rocket_init) {
            GameObject& copy = scene().spawn(rocket, Spawn_Pos->transform().position(), rocket.transform().rotation());
            // Being inactive marks a copy as free, which is what RPG_Rocket_Back looks for.
            copy.setActive(false);
            slot = &copy;
        }
        n = 1;
    }
    engine::Ref<GameObject> rocket = Rocket_init[size_t(RPG_Rocket_Back())];
    rocket->setActive(true);
    // Each rocket carries its own motor's sound, heard from where it flies.
    if (auto* motor = rocket->getComponent<engine::AudioSource>(); motor && keys::isOn(world(), keys::Sound)) motor->play();
    engine::Tweens::moveTo(rocket->transform(), GameManager::Instance->Target_Player[size_t(R)]->position(), 0.3f)
        .ease(engine::Ease::Linear)
        .onComplete([self = weak_from_this(), this, rocket] {
            // The callback holds its own reference to the rocket, so it puts back this copy even
            // if a later launch has picked another.
            if (!self.lock()) return;
            // Back to the launcher, keeping its place there once detached.
            engine::Transform& t = rocket->transform();
            t.setParent(&Spawn_Pos->transform(), true);
            // This is also where the copy's next flight starts, since launchRocket places copies
            // only when it creates them.
            t.setLocalPosition(Vec3::zero());
            t.detach();
            rocket->setActive(false);
        });
}

// Gives the first idle slot: with slot 0 in flight and slot 1 idle, the result is 1. With all in
// flight it gives 0, so the first rocket is sent again.
int Terrorist_Move::RPG_Rocket_Back() {
    for (int k = 0; k < Rocket_init.count(); ++k)
        if (Rocket_init[size_t(k)] && !Rocket_init[size_t(k)]->activeInTree()) return k;
    return 0;
}

// The ops are reached by name: shakeCamera schedules Cam_Shake_Pos through its string, so a rename
// has to change both places.
LONGSHOT_REGISTER_COMPONENT(Terrorist_Move) {
    type.field("animator", &Terrorist_Move::animator)
        .field("Is_check", &Terrorist_Move::Is_check)
        .field("Is_death", &Terrorist_Move::Is_death)
        .field("f", &Terrorist_Move::f)
        .field("i", &Terrorist_Move::i)
        .field("Path", &Terrorist_Move::Path)
        .field("Alert_point", &Terrorist_Move::Alert_point)
        .field("Lookat_Point", &Terrorist_Move::Lookat_Point)
        .field("Target_Player", &Terrorist_Move::Target_Player)
        .field("Enemy_Path", &Terrorist_Move::Enemy_Path)
        .field("ID", &Terrorist_Move::ID)
        .field("Enemy_Gun", &Terrorist_Move::Enemy_Gun)
        .field("Gun_Id", &Terrorist_Move::Gun_Id)
        .field("Left_Hand_Gun", &Terrorist_Move::Left_Hand_Gun)
        .field("Idle_Wait_time", &Terrorist_Move::Idle_Wait_time)
        .field("Gun_Wait_time", &Terrorist_Move::Gun_Wait_time)
        .field("animatorController", &Terrorist_Move::animatorController)
        .field("Is_Alert", &Terrorist_Move::Is_Alert)
        .field("Is_Alert_Point", &Terrorist_Move::Is_Alert_Point)
        .field("RPG_Gun", &Terrorist_Move::RPG_Gun)
        .field("Fire_Rate", &Terrorist_Move::Fire_Rate)
        .field("j", &Terrorist_Move::j)
        .field("Rocket_init", &Terrorist_Move::Rocket_init)
        .field("Stone_Particle_init", &Terrorist_Move::Stone_Particle_init)
        .field("Bullet_Trail_Particle", &Terrorist_Move::Bullet_Trail_Particle)
        .field("RPG_Particle", &Terrorist_Move::RPG_Particle)
        .field("Bullet_Particle", &Terrorist_Move::Bullet_Particle)
        .field("Bullet_Trail_Particle_init", &Terrorist_Move::Bullet_Trail_Particle_init)
        .field("Stone_Particle", &Terrorist_Move::Stone_Particle)
        .field("Bullet_Trail_Position", &Terrorist_Move::Bullet_Trail_Position)
        .field("Gun_Sound", &Terrorist_Move::Gun_Sound)
        .field("fireSound", &Terrorist_Move::fireSound)
        .field("RPG_Blast_Particle_init", &Terrorist_Move::RPG_Blast_Particle_init)
        .field("RPG_Blast_Particle", &Terrorist_Move::RPG_Blast_Particle)
        .field("RPG_Rocket", &Terrorist_Move::RPG_Rocket)
        .field("Spawn_Pos", &Terrorist_Move::Spawn_Pos)
        .field("n", &Terrorist_Move::n)
        .op("Set_Path", &Terrorist_Move::Set_Path)
        .op("Terrorist_Move_Alert_Point", &Terrorist_Move::Terrorist_Move_Alert_Point)
        .op("Terrorist_Alert", &Terrorist_Move::Terrorist_Alert)
        .op("Fire_Particle", &Terrorist_Move::Fire_Particle)
        .op("Cam_Shake_Pos", &Terrorist_Move::Cam_Shake_Pos);
}
