/*
 * Each frame updates the aim marks, handles a released shot and then moves the zoom. A shot is one
 * ray from mainCam, and the tag it hits decides whether an enemy is damaged, the final bullet is
 * launched or a scenery effect plays; the outcome is then queued in CombatEvents. The magazine is
 * counted down after the shot, because Reload_Gun checks BulletC, which FireLastBullet sets, to
 * stay out of the win sequence. GameManager holds the enemy totals and the interface objects that
 * these steps share.
 */
#include "game/sniper/camera_rotate.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/gizmos.h"
#include "engine/math/quat.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/combat_events.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/body_part.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/terrorist_move.h"
#include "game/sniper/blast_effect.h"
#include "game/sniper/bullet.h"
#include "game/sniper/scope_on_off.h"

LONGSHOT_REGISTER_COMPONENT(CameraRotate) {
    type.field("Zoom", &CameraRotate::Zoom)
        .field("Normal", &CameraRotate::Normal)
        .field("smooth", &CameraRotate::smooth)
        .field("isZoomed", &CameraRotate::isZoomed)
        .field("Zoom_Cam", &CameraRotate::Zoom_Cam)
        .field("Bullet", &CameraRotate::Bullet)
        .field("Lastpos", &CameraRotate::Lastpos)
        .field("Bullet_Count", &CameraRotate::Bullet_Count)
        .field("Is_Reload", &CameraRotate::Is_Reload)
        .field("Reload_Bar", &CameraRotate::Reload_Bar)
        .field("mainCam", &CameraRotate::mainCam)
        .field("IS_Spin", &CameraRotate::IS_Spin)
        .field("Sniper_Sound", &CameraRotate::Sniper_Sound)
        .field("CarParticle", &CameraRotate::CarParticle)
        .field("GroundParticle", &CameraRotate::GroundParticle)
        .field("BombBlast_Particle", &CameraRotate::BombBlast_Particle)
        .field("Last_Enemy", &CameraRotate::Last_Enemy)
        .field("Enemy_Damage_Clip", &CameraRotate::Enemy_Damage_Clip)
        .field("Enemy_Sound_Id", &CameraRotate::Enemy_Sound_Id)
        .field("Terrorist_Script", &CameraRotate::Terrorist_Script)
        .field("HeadShot_Count_Text", &CameraRotate::HeadShot_Count_Text)
        .field("HeadShot_Reward_Text", &CameraRotate::HeadShot_Reward_Text)
        .field("Match_Reward_Text", &CameraRotate::Match_Reward_Text)
        .field("Total_Reward_Text", &CameraRotate::Total_Reward_Text)
        .field("Spin_Value_Text", &CameraRotate::Spin_Value_Text)
        .field("Headshot_Reward_Value", &CameraRotate::Headshot_Reward_Value)
        .field("Headshot_Reward", &CameraRotate::Headshot_Reward)
        .field("Match_Reward", &CameraRotate::Match_Reward)
        .field("Total_Reward", &CameraRotate::Total_Reward)
        .field("Spin_Value", &CameraRotate::Spin_Value)
        .field("HeadShot_Count", &CameraRotate::HeadShot_Count)
        .field("Wanted_Reward_Text", &CameraRotate::Wanted_Reward_Text)
        .field("Spin_Button", &CameraRotate::Spin_Button)
        .field("Spin_Count", &CameraRotate::Spin_Count)
        .field("i", &CameraRotate::i)
        .field("Spin_Text", &CameraRotate::Spin_Text)
        .field("Spin_Text_Color", &CameraRotate::Spin_Text_Color)
        .field("Text_Scale", &CameraRotate::Text_Scale)
        .field("Bullet_C", &CameraRotate::Bullet_C)
        .field("Spwne_Pos", &CameraRotate::Spwne_Pos)
        .field("Speed_C", &CameraRotate::Speed_C)
        .field("Cam2", &CameraRotate::Cam2)
        .field("Hit_Point1", &CameraRotate::Hit_Point1)
        .op("Reload_Gun", &CameraRotate::Reload_Gun)
        .op("Reload_Gun_Complete", &CameraRotate::Reload_Gun_Complete);
    CameraRotate::describeWinSequence(type);
}

namespace {
constexpr float kHeadDamage = 100;
constexpr float kBodyDamage = 25;
// The last enemy falls to the final bullet when the total is down to these.
constexpr float kFinalHeadShotTotal = 100;
// With one enemy left and a total of 50, a body hit does its ordinary 25; the next body hit finds
// 25 and launches the final bullet. A head hit would have launched it at 50 already.
constexpr float kFinalBodyShotTotal = 25;
constexpr float kCountedHeadShotHealth = 100;
constexpr int kMagazine = 4;
constexpr float kReloadSeconds = 2;
constexpr float kWinScreenDelay = 3;
constexpr float kSlowMotion = 0.2f;

const std::string& tagOf(const engine::RayHit& hit) { return hit.collider->gameObject().tag(); }

// A hit collider's object must carry a BodyPart, which leads to the Healthmanager that takes the
// damage. A Head or Body tag on an object without one throws.
Healthmanager& healthOf(const engine::GameObject& part) {
    auto* body = part.getComponent<BodyPart>();
    if (!body) throw engine::MissingReference("BodyPart on hit part " + part.name());
    return *body->Health;
}

// The 1000 units set the length of the drawn debug line only; the cast itself is given no length.
// On false, callers leave hit unread.
bool castFrom(engine::World& world, const engine::Camera& cam, engine::Color color, engine::RayHit& hit) {
    engine::Transform& t = cam.transform();
    engine::Debug::drawRay(world, t.position(), t.forward() * 1000.0f, color);
    return world.system<engine::PhysicsWorld>().castRay(t.position(), t.forward(), hit);
}

void playIfOn(engine::AudioSource& source) {
    if (keys::isOn(source.world(), keys::Sound)) source.play();
}
}  // namespace

// The main camera is looked up here and replaces whatever mainCam held before, so the aim and shot
// rays start from it.
void CameraRotate::onLevelStart() {
    Wanted_Reward_Text->text = "Reward:$" + std::to_string(Match_Reward);
    mainCam = engine::Camera::main(world());
}

// Zoom comes last so that a press or a shot in this frame changes the field of view's target at
// once.
void CameraRotate::onTick() {
    updateAimMarks();
    shootOnRelease();
    zoom();
}

void CameraRotate::updateAimMarks() {
    GameManager& gm = *GameManager::Instance;
    // The marks belong to the unscoped view, so they are left alone while the scope is open or its
    // button is showing.
    if (gm.ScopeButton->activeInTree() || gm.Is_Scope_On) return;
    engine::RayHit hit;
    if (!castFrom(world(), *mainCam, engine::Color::red(), hit)) return;
    // A reload and the final shot both hide the marks; without this check the next frame could
    // switch one back on.
    if (Is_Reload || Last_Enemy) return;
    const std::string& tag = tagOf(hit);
    if (tag == "Head" || tag == "Body") {
        gm.Aim_Red->setActive(true);
        gm.Aim_Black->setActive(false);
    } else if (tag == "Ground" || tag == "Building" || tag == "Car") {
        // A hit with some other tag, or no hit at all, reaches neither branch and keeps the marks
        // as they were.
        gm.Aim_Red->setActive(false);
        gm.Aim_Black->setActive(true);
    }
}

void CameraRotate::shootOnRelease() {
    auto& input = world().system<engine::Input>();
    if (input.pointerPressed()) isZoomed = true;
    if (!input.pointerReleased()) return;
    GameManager& gm = *GameManager::Instance;
    // Any release counts, wherever it is, while the in-scope controls are up.
    if (!gm.Is_Scope_On || !gm.ScopeButton->activeInTree()) return;
    // Runs before Reload_Gun, so a final bullet launched by this shot is already in BulletC when
    // the magazine is checked. The count, sound and reload below follow even when the ray hits
    // nothing.
    fire();
    world().system<CombatEvents>().fired += 1;
    playIfOn(*Sniper_Sound);
    Reload_Gun();
    // Clearing the flag allows one shot per opening of the scope: later releases are ignored until
    // it is set again.
    gm.Is_Scope_On = false;
    isZoomed = false;
    ScopeONOFF::closingMoves(gm);
}

// Each frame closes a share of the gap to the target and never overshoots.
void CameraRotate::zoom() {
    float target = float(isZoomed ? Zoom : Normal);
    // With smooth 10 and a frame of 0.02 s the share is 0.2, so a view of 60 heading for 20
    // becomes 52. The clamp holds a long frame to the target itself.
    float t = std::clamp(world().clock().deltaTime * smooth, 0.0f, 1.0f);
    float& fov = Zoom_Cam->fieldOfView;
    fov = fov + (target - fov) * t;
}

void CameraRotate::fire() {
    engine::RayHit hit;
    if (!castFrom(world(), *mainCam, engine::Color{0, 1, 1, 1}, hit)) return;
    // The alert check runs once, on the first shot that hits a collider, and before that shot does
    // damage. A shot into empty space leaves it for a later one.
    if (!Is_First_Fire) {
        GameManager::Instance->Check_Terrrist_Alert();
        Is_First_Fire = true;
    }
    // Enemy rules go first because reportShot reads the health they leave behind to tell whether
    // the hit killed. After a final shot impact is false, since the bullet reports its own strike
    // on arrival.
    bool finalBullet = applyEnemyRules(hit);
    showSceneryImpact(hit);
    reportShot(hit, !finalBullet);
}

// For the combat HUD: where the shot landed, and whether that hit killed.
void CameraRotate::reportShot(const engine::RayHit& hit, bool impact) {
    const std::string& tag = tagOf(hit);
    CombatEvents::Shot shot{.impact = impact, .point = hit.point, .normal = hit.normal, .surface = tag};
    if (tag == "Head" || tag == "Body") {
        shot.where = tag == "Head" ? ShotLanded::Head : ShotLanded::Body;
        shot.killed = healthOf(hit.collider->gameObject()).EnemyHealth <= 0;
    }
    world().system<CombatEvents>().shots.push_back(shot);
}

bool CameraRotate::applyEnemyRules(const engine::RayHit& hit) {
    const std::string& tag = tagOf(hit);
    bool head = tag == "Head";
    if (!head && tag != "Body") return false;

    GameManager& gm = *GameManager::Instance;
    Healthmanager& health = healthOf(hit.collider->gameObject());
    float healthBefore = health.EnemyHealth;
    float total = gm.Enemy_Total_Health;

    if (gm.Total_Enemy == 1) {
        if (total <= (head ? kFinalHeadShotTotal : kFinalBodyShotTotal)) {
            finalShot(health, hit, head);
            return true;
        }
        // With the total still above what this hit can finish (for a head hit:
        // above 100), the hit does its normal damage so the total comes down.
    }
    if (head) {
        // Judged by the health before this hit: a head shot on an enemy still above 100 is not
        // counted.
        if (healthBefore <= kCountedHeadShotHealth) HeadShot_Count += 1;
        damage(health, hit, kHeadDamage);
    } else {
        damage(health, hit, kBodyDamage);
    }
    return false;
}

void CameraRotate::damage(Healthmanager& health, const engine::RayHit& hit, float amount) {
    // Stored before the damage so that anything damage_Enemy sets off finds this hit's point.
    GameManager::Instance->hitposition = hit.point;
    health.damage_Enemy(amount);
    if (keys::isOn(world(), keys::Sound)) playEnemyHitSound();
}

void CameraRotate::playEnemyHitSound() {
    engine::log::info("Enemy Damage");
    engine::AudioSource& source = *GameManager::Instance->Enemy_Damage_Sound;
    source.clip = Enemy_Damage_Clip.at(size_t(Enemy_Sound_Id));
    // The index alternates 0, 1, 0, so Enemy_Damage_Clip needs at least two clips; at() throws
    // when one is missing.
    Enemy_Sound_Id = Enemy_Sound_Id + 1 == 2 ? 0 : Enemy_Sound_Id + 1;
    source.play();
}

// No damage now: the final bullet kills the enemy when it arrives.
void CameraRotate::finalShot(Healthmanager& health, const engine::RayHit& hit, bool head) {
    GameManager& gm = *GameManager::Instance;
    float healthBefore = health.EnemyHealth;
    // Must be set before FireLastBullet, which copies it into the bullet as the part to strike.
    // From here on it also stops updateAimMarks.
    Last_Enemy = &hit.transform();
    gm.Main_Button_Canvas_Button->setActive(false);
    gm.Aim_Red->setActive(false);
    gm.Aim_Black->setActive(false);
    gm.Reload_bar->setActive(false);
    FireLastBullet(*Last_Enemy);

    int sound = keys::read(world(), keys::Sound);
    if (sound == 0) {
        if (!head) playEnemyHitSound();
        engine::log::info("{}Sound_Check", sound);
    }
    // This path skips the ordinary damage branch, so the head shot is counted here under the same
    // health limit.
    if (head && healthBefore <= kCountedHeadShotHealth) HeadShot_Count += 1;

    // Game_Win is scheduled by its registered name, while the spin bar starts at once.
    schedule("Game_Win", kWinScreenDelay);
    Spin_Bar();
    gm.Play_Area_Canvas->setActive(false);
}

void CameraRotate::showSceneryImpact(const engine::RayHit& hit) {
    const std::string& tag = tagOf(hit);
    auto playAt = [&](engine::ParticleEffect& effect) {
        // Thrown back out of the surface, toward the shooter.
        effect.transform().setPositionAndRotation(hit.point, engine::Quat::lookRotation(hit.normal));
        effect.play();
    };
    if (tag == "TNT_Bomb_Box") {
        GameObject& box = hit.collider->gameObject();
        playAt(*BombBlast_Particle);
        auto* blast = box.getComponent<Blast_Effect>();
        if (!blast) throw engine::MissingReference("Blast_Effect on " + box.name());
        // Blast measures from the box's own position and runs before the box is switched off. It
        // may itself start the win sequence when the enemy total is used up.
        blast->Blast();
        if (keys::isOn(world(), keys::Sound)) {
            engine::log::info("TNT sound");
            GameManager::Instance->TNT_Blast_Sound->play();
        }
        box.setActive(false);
    } else if (tag == "Car") {
        playAt(*CarParticle);
    } else if (tag == "Ground" || tag == "Building") {
        playAt(*GroundParticle);
    }
}

void CameraRotate::Reload_Gun() {
    Bullet -= 1;
    Bullet_Count->text = std::to_string(Bullet);
    // From a full magazine of 4 the fourth shot reaches 0 and starts the reload. Once the final
    // bullet is out there is none, as its interface would return over the win sequence.
    if (Bullet > 0 || BulletC) return;

    GameManager& gm = *GameManager::Instance;
    gm.Reload_bar->setActive(true);
    gm.ScopeButton->setActive(false);
    gm.ScopeOffButton->setActive(false);
    gm.Main_Button_Canvas_Button->setActive(false);
    gm.Aim_Black->setActive(false);
    gm.Aim_Red->setActive(false);

    Ref<engine::Slider> slider = gm.Reload_Slider;
    Ref<CameraRotate> self = this;
    // The slider fills to 1 over the reload time. On completion the magazine is refilled before
    // Reload_Gun_Complete, which prints the count, and the slider returns to 0 for the next
    // reload.
    engine::Tweens::floatTo(
        *slider, [slider] { return slider->value(); }, [slider](float v) { slider->setValue(v); }, 1, kReloadSeconds)
        .onComplete([self, slider] {
            self->Bullet = kMagazine;
            slider->setValue(0);
            self->Reload_Gun_Complete();
        });
    Is_Reload = true;
}

void CameraRotate::Reload_Gun_Complete() {
    Is_Reload = false;
    Bullet_Count->text = std::to_string(Bullet);
    GameManager& gm = *GameManager::Instance;
    gm.Reload_bar->setActive(false);
    gm.Main_Button_Canvas_Button->setActive(true);
    gm.Aim_Black->setActive(true);
}

// Launches a copy of the template at the given hit part and slows time until Bullet::endFlight
// restores it. The part needs a BodyPart and the template a Bullet, or this throws.
void CameraRotate::FireLastBullet(Transform& Hit_point) {
    Hit_Point1 = &Hit_point;
    GameObject& copy = scene().spawn(*Bullet_C, Spwne_Pos->position(), Spwne_Pos->rotation());
    BulletC = &copy;
    auto* bullet = copy.getComponent<::Bullet>();
    if (!bullet) throw engine::MissingReference("Bullet on " + copy.name());
    bullet->Last_Enemy_Detect = Last_Enemy;
    float distance = engine::distance(copy.transform().position(), Hit_point.position());
    healthOf(Hit_point.gameObject()).Is_LastBullet = true;
    // Has to precede Roate, which turns the model over the flight time worked out here: a distance
    // of 50 at Speed_C 25 gives 2. Speed_C must therefore be above zero.
    bullet->Get_Speed(distance, Speed_C, Hit_point);
    Cam2 = bullet->Cam;
    Cam2->gameObject().setActive(true);
    // The bullet turns its camera onto itself from its first tick on; the frame
    // before it would show wherever the muzzle pointed, the rifle turned aside.
    Cam2->transform().lookAt(copy.transform().position());
    bullet->Roate();
    bullet->Last_Enemy_Detect = Last_Enemy;
    world().clock().timeScale = kSlowMotion;
}
