/*
 * Builds the sniper test scene in its constructor and gives tests the actions that drive it. The
 * constructor links the manager, interface, sounds, camera rig and sniper to one another, so later
 * parts rely on fields set by earlier ones. A test then adds enemies and scenery, calls start(),
 * and acts through aimAt(), openScope(), tap() and advance(). Enemies go in before start(),
 * because addEnemy() raises the manager's totals and start() has the kill labels filled. Results
 * are read from the public pointers or drained with takeSounds() and logLines().
 */
#include "sniper_scene.h"

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/enemies/body_part.h"
#include "game/enemies/get_ragdoll.h"
#include "game/enemies/terrorist.h"
#include "game/sniper/bullet.h"

namespace fixture {

using engine::GameObject;
using engine::Vec3;

namespace {
// Returns a reference to the new component, so callers can set a field in the same expression or
// keep its address.
template <class C>
C& add(GameObject& o) { return o.addComponent<C>(); }
}  // namespace

GameObject& SniperScene::make(const std::string& name, GameObject* parent) {
    return world.scene().createObject(name, parent);
}

engine::AudioSource& SniperScene::source(const std::string& name, GameObject* parent) {
    auto& s = add<engine::AudioSource>(make(name, parent));
    // With play on awake off, a sound shows up in takeSounds() only when some code plays it. The
    // clip takes the source's name, so a shot through Sniper_Sound is reported as "Sniper_Sound".
    s.playOnAwake = false;
    auto clip = engine::AudioClip::fromTone(name, {});
    clips.push_back(clip);
    s.clip = clip;
    return s;
}

SniperScene::SniperScene()
    : input(world.system<engine::Input>()), physics(world.system<engine::PhysicsWorld>()) {
    engine::log::setEcho(false);
    // The captured log is shared by the whole process, so lines left by earlier code are thrown
    // away before this scene adds its own.
    engine::log::takeCaptured();
    world.system<engine::Preferences>().open(":memory:");

    manager_ = &make("GameManager");
    gm = &add<GameManager>(*manager_);
    ui_ = &make("Play_Area");
    // Objects without a named parent go under ui_, which must be set by now. Nested ones read a
    // manager field as parent, so Play_Area_Canvas has to come before its children.
    auto screen = [&](const std::string& name, GameObject* parent = nullptr) {
        return engine::Ref<GameObject>(&make(name, parent ? parent : ui_));
    };
    gm->Play_Area_Canvas = screen("Play_Area_Canvas");
    gm->Main_Button_Canvas = screen("Main_Button_Canvas", gm->Play_Area_Canvas.get());
    gm->Main_Button_Canvas_Button = screen("Main_Button_Canvas_Button", gm->Main_Button_Canvas.get());
    gm->ScopeButton = screen("ScopeButton", gm->Play_Area_Canvas.get());
    gm->ScopeOffButton = screen("ScopeOffButton", gm->Play_Area_Canvas.get());
    gm->Aim_Black = screen("Aim_Black", gm->Play_Area_Canvas.get());
    gm->Aim_Red = screen("Aim_Red", gm->Play_Area_Canvas.get());
    gm->Reload_bar = screen("Reload_bar", gm->Play_Area_Canvas.get());
    gm->Reload_Slider = &add<engine::Slider>(*gm->Reload_bar);
    gm->Reload_bar->setActive(false);
    gm->Aim_Red->setActive(false);
    gm->ScopeOffButton->setActive(false);
    gm->Mission_Failed = screen("Mission_Failed");
    gm->Mission_Failed->setActive(false);
    gm->No_Tnx_Button = screen("No_Tnx_Button", gm->Mission_Failed.get());
    // The button has its own switch besides its parent's, so turning on Mission_Failed alone does
    // not show it.
    gm->No_Tnx_Button->setActive(false);
    gm->No_Tnx_Wait_time = 2;
    gm->Level_Text = &add<engine::Text>(make("Level_Text", ui_));

    GameObject& audio = make("Audio");
    gm->BG_Music_Main_Screen = &make("BG_Music_Main_Screen", &audio);
    gm->Music_Source = &source("Music_Source", gm->BG_Music_Main_Screen.get());
    gm->BG_Music_Main_Screen->setActive(false);
    gm->BG_Music_Play_Area = &make("BG_Music_Play_Area", &audio);
    gm->Music_Source_Play_area = &source("Music_Source_Play_area", gm->BG_Music_Play_Area.get());
    gm->BG_Sound = &make("BG_Sound", &audio);
    gm->Sound = &source("Click", gm->BG_Sound.get());
    gm->BG_Sound->setActive(false);
    gm->Enemy_Damage_Sound = &source("Enemy_Damage_Sound", &audio);
    gm->TNT_Blast_Sound = &source("TNT_Blast_Sound", &audio);
    gm->Blood_Scale_Particle = &add<engine::ParticleEffect>(make("Blood_Scale_Particle"));

    // The rig: swipe pivot, main camera (with the player's health) and scope camera.
    rig = &make("Swipe_Rig");
    // The camera is added with no offset, so it sits exactly at the rig's position, (0, 2, 0).
    // aimAt() depends on this.
    rig->transform().setPosition({0, 2, 0});
    mainCamera = &make("Main Camera", rig);
    mainCamera->setTag("MainCamera");
    add<engine::Camera>(*mainCamera);
    playerHealth = &add<Healthmanager>(*mainCamera);
    playerHealth->PlayerHealth = 100;
    playerHealth->Player_HealthBar = &add<engine::Slider>(make("Player_HealthBar", ui_));
    playerHealth->Player_HealthBar->setMaxValue(100);
    gm->Main_Cam = mainCamera;
    gm->Healthmanager_Script = playerHealth;
    gm->Cam_Move_Min = 0;
    gm->Cam_Move_Max = 0.5f;
    GameObject& scopeCam = make("Scope_Camera", mainCamera);
    auto& zoomCam = add<engine::Camera>(scopeCam);
    zoomCam.depth = 1;
    gm->Scope_Cam = &scopeCam;

    player = &make("Player", rig);
    player->transform().setLocalPosition({0.3f, -0.4f, 0.5f});
    gm->Player = player;
    gm->Plr_Animator = &add<engine::Animator>(*player);
    gm->Player_Rotation_Max = 0;
    gm->Player_Rotation_Min = 40;

    GameObject& sniperObject = make("Sniper");
    sniper = &add<CameraRotate>(sniperObject);
    scope = &add<ScopeONOFF>(sniperObject);
    gm->Cam_Script = sniper;
    sniper->Zoom = 20;
    sniper->Normal = 60;
    sniper->smooth = 5;
    sniper->Zoom_Cam = &zoomCam;
    sniper->Bullet = 4;
    sniper->Bullet_Count = &add<engine::Text>(make("Bullet_Count", ui_));
    sniper->Wanted_Reward_Text = &add<engine::Text>(make("Wanted_Reward_Text", ui_));
    sniper->Match_Reward = 50;
    // The final shot starts the spin bar, which swings this marker.
    sniper->Spin_Button = &make("Spin_Button", ui_).transform();
    sniper->Sniper_Sound = &source("Sniper_Sound", &audio);
    sniper->CarParticle = &add<engine::ParticleEffect>(make("CarParticle"));
    sniper->GroundParticle = &add<engine::ParticleEffect>(make("GroundParticle"));
    sniper->BombBlast_Particle = &add<engine::ParticleEffect>(make("BombBlast_Particle"));
    // Different names let takeSounds() tell which of the two clips was played.
    for (const char* name : {"Hit 0", "Hit 1"}) {
        auto clip = engine::AudioClip::fromTone(name, {});
        clips.push_back(clip);
        sniper->Enemy_Damage_Clip.push_back(clip);
    }
    GameObject& muzzle = make("Muzzle", player);
    // The offsets add up along the hierarchy: rig (0, 2, 0), player (0.3, -0.4, 0.5) and this one
    // put the muzzle at (0.3, 1.6, 1.5) while the rig is unrotated. Turning the rig swings it
    // along.
    muzzle.transform().setLocalPosition({0, 0, 1});
    sniper->Spwne_Pos = &muzzle;
    sniper->Speed_C = 50;
    GameObject& bulletTemplate = world.scene().createTemplate("Bullet");
    auto& bullet = add<Bullet>(bulletTemplate);
    // The camera and model are templates under the bullet template, so they belong to what is
    // copied. The camera object is switched off in the template itself.
    GameObject& bulletCam = world.scene().createTemplate("Bullet_Camera", &bulletTemplate);
    bulletCam.setActive(false);
    bullet.Cam = &add<engine::Camera>(bulletCam);
    bullet.Rotet_Object = &world.scene().createTemplate("Bullet_Model", &bulletTemplate);
    sniper->Bullet_C = &bulletTemplate;

    // One bare template serves all enemies; addEnemy() hands each the same pointer.
    ragdoll_ = &world.scene().createTemplate("Ragdoll");
}

void SniperScene::start() {
    // The first frame runs before the count, so components have had their start before the labels
    // are filled.
    step();
    gm->Total_Terrorist_Count();
}

// Empties the shared captured log so that this scene's lines do not reach whatever runs next.
SniperScene::~SniperScene() { engine::log::takeCaptured(); }

void SniperScene::advance(float seconds) {
    // The end is measured on the game clock, not in frames, and relies on each step moving that
    // clock. The margin in the loop absorbs rounding; 0.05 s takes three frames of 0.02.
    float until = world.clock().time + seconds;
    while (world.clock().time + 1e-4f < until) step();
}

// The id indexes the manager's lists, so it must be zero or more. The returned reference stays
// valid when more enemies are added, because a deque's push_back does not move existing elements.
EnemyParts& SniperScene::addEnemy(const std::string& name, Vec3 position, float health, int id) {
    EnemyParts e;
    e.root = &make(name);
    e.root->transform().setPosition(position);
    e.health = &add<Healthmanager>(*e.root);
    e.health->EnemyHealth = health;
    e.health->Ragdoll = ragdoll_;
    // The blood effect stays outside the enemy, which is hidden at its death.
    e.health->Bloodparticle = &add<engine::ParticleEffect>(make(name + " Blood"));
    e.health->Enemy_HealthBar = &add<engine::Slider>(make(name + " HealthBar", e.root));
    // The bar's range is this enemy's own health, so it begins full whether health is 50 or 300.
    e.health->Enemy_HealthBar->setMaxValue(health);
    e.health->Enemy_HealthBar->setValue(health);
    e.health->Enemy_Health_Bar = e.health->Enemy_HealthBar->gameObject();
    e.health->Enemy_Health_Bar->setActive(false);
    e.move = &add<Terrorist_Move>(*e.root);
    e.move->setEnabled(false);
    e.move->ID = id;
    e.move->fireSound = &source(name + " Voice", e.root);

    // Each part points back to the one Healthmanager and the one Terrorist_Move on the root, so
    // head and body share a single pool of health. Local positions are measured from the feet.
    auto part = [&](const std::string& partName, const std::string& tag, Vec3 local) -> GameObject& {
        GameObject& p = make(name + " " + partName, e.root);
        p.setTag(tag);
        p.transform().setLocalPosition(local);
        add<BodyPart>(p).Health = e.health;
        add<Terrorist>(p).Terrorist_animator = e.move;
        add<Get_Ragdoll>(p);
        return p;
    };
    e.head = &part("Head", "Head", {0, 1.7f, 0});
    // The head spans heights 1.55 to 1.85 and the body box 0.5 to 1.5, so the two do not overlap
    // and a level shot meets one or the other.
    add<engine::SphereCollider>(*e.head).radius = 0.15f;
    e.body = &part("Body", "Body", {0, 1.0f, 0});
    add<engine::BoxCollider>(*e.body).size = {0.5f, 1.0f, 0.3f};
    auto& bodyRb = add<engine::Rigidbody>(*e.body);
    // Without this the body would fall away from the root, as no floor is built here.
    bodyRb.useGravity = false;
    // Must follow the body's BoxCollider, or there would be no collider to find. Only the head's
    // list is filled; the body's stays as it was created.
    e.head->getComponent<Get_Ragdoll>()->Ragdoll_Collider.add(e.body->getComponent<engine::Collider>());
    gm->All_Enemy.add(e.root);
    gm->Total_Enemy += 1;
    // One kill label per kind, as the level setup gives them.
    while (gm->Terrorist_TotalCount.count() <= id) {
        gm->Terrorist_TotalCount.add(0);
        gm->Terrorist_Count.add(&add<engine::Text>(make("Kills " + std::to_string(gm->Terrorist_Count.size()), ui_)));
    }
    gm->Terrorist_TotalCount[size_t(id)] += 1;
    enemies.push_back(e);
    return enemies.back();
}

GameObject& SniperScene::addScenery(const std::string& name, const std::string& tag, Vec3 position, Vec3 size) {
    GameObject& o = make(name);
    o.setTag(tag);
    o.transform().setPosition(position);
    // No Rigidbody is added, which is what keeps the box static.
    add<engine::BoxCollider>(o).size = size;
    return o;
}

void SniperScene::aimAt(Vec3 point) {
    Vec3 from = mainCamera->transform().position();
    // Turning the rig does not move the camera, since both share one position, so the direction
    // taken beforehand still holds. The point must differ from the camera's position to give a
    // direction.
    rig->transform().setRotation(engine::Quat::lookRotation(point - from));
}

void SniperScene::openScope() {
    scope->ScopeOpen();
    // One frame lets per-frame code see the opened scope; anything that takes longer needs
    // advance().
    step();
}

void SniperScene::tap() {
    engine::Vec2 at{400, 300};
    input.touchDown(0, at);
    // A frame between press and release lets code that polls once per frame see both. Both use the
    // same point, so the touch has no swipe in it.
    step();
    input.touchUp(0, at);
    step();
}

GameObject& SniperScene::object(const std::string& name) {
    // Inactive objects are searched as well, so "Mission_Failed" is found before it is shown. A
    // wrong name throws here instead of giving the test a null pointer.
    GameObject* o = world.scene().findIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
}

std::vector<std::string> SniperScene::takeSounds() {
    std::vector<std::string> out;
    // Taking the plays empties the list, so call this once before an action to discard earlier
    // sounds and once after it.
    for (auto& p : world.system<engine::AudioSystem>().takePlays()) out.push_back(p.clip);
    return out;
}

std::vector<std::string> SniperScene::logLines() {
    std::vector<std::string> out;
    // Shares its buffer with the constructor and destructor, and reading empties it: a second call
    // returns only newer lines.
    for (auto& l : engine::log::takeCaptured()) out.push_back(l.text);
    return out;
}

}  // namespace fixture
