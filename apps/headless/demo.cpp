// `longshot-headless demo`: one level played by a simple bot. It enables
// play, turns the swipe rig onto a living enemy's head, opens the scope and
// releases the finger to fire, and repeats; every event of the level is
// printed as one line, then a summary.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "apps/headless/demo.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/gizmos.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/services/browser.h"
#include "engine/services/dispatcher.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/gui_system.h"
#include "engine/ui/ui_system.h"
#include "engine/vcam/virtual_camera_brain.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/terrorist_move.h"
#include "game/sniper/camera_rotate.h"
#include "game/sniper/scope_on_off.h"
#include "game/sniper/swipe_cam.h"
#include "engine/ui/button.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;
constexpr float kLongestGame = 120;  // game seconds
constexpr float kShotInterval = 1.2f;

float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

struct Demo {
    World world;
    std::shared_ptr<content::Content> content;
    int shots = 0, hits = 0, headHits = 0, kills = 0, damageTaken = 0, reloads = 0;
    bool alerted = false, finalShot = false, failed = false;
    std::map<const Healthmanager*, float> enemyHealth;
    float playerHealth = 0;
    bool reloading = false;

    void say(const std::string& what) { std::printf("[%6.2f s] %s\n", world.clock().time, what.c_str()); std::fflush(stdout); }

    template <class T>
    T* first() {
        auto all = world.scene().findObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }

    GameObject* livingHead() {
        GameManager* gm = GameManager::Instance.get();
        if (!gm) return nullptr;
        for (auto& e : gm->Enemy) {
            if (!e || !e->activeInHierarchy()) continue;
            auto* h = e->getComponent<Healthmanager>();
            if (h && h->EnemyHealth <= 0) continue;
            for (Transform* c : e->transform().children())
                if (c->gameObject().compareTag("Head")) return &c->gameObject();
        }
        return nullptr;
    }

    // Turns the swipe rig so that the main camera looks at the target, and
    // keeps the rig's own angles in step so its next frame does not undo it.
    void aimAt(GameObject& target) {
        Camera* cam = Camera::main(world);
        if (!cam) return;
        Transform& camT = cam->transform();
        const TypeInfo* swipe = Registry::instance().find("Swipe_Cam");
        Component* rig = nullptr;
        for (Transform* t = &camT; t && swipe && !rig; t = t->parent()) rig = t->gameObject().getComponent(*swipe);
        if (!rig) { camT.lookAt(target.transform().position()); return; }
        Transform& rigT = rig->transform();
        Vec3 euler;
        for (int round = 0; round < 8; ++round) {
            Vec3 d = (target.transform().position() - camT.position()).normalized();
            Quat relative = rigT.rotation().inverse() * camT.rotation();
            euler = (Quat::lookRotation(d) * relative.inverse()).eulerAngles();
            rigT.setRotation(Quat::euler(euler.x, euler.y, 0));
        }
        for (const char* n : {"currentElevation", "CurrentX"})
            if (auto f = swipe->field(n)) f->set(*rig, signedAngle(euler.x));
        for (const char* n : {"currentBearing", "CurrentY"})
            if (auto f = swipe->field(n)) f->set(*rig, signedAngle(euler.y));
    }

    void frames(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            world.step(kFrame);
            watch();
        }
    }

    void watch() {
        GameManager* gm = GameManager::Instance.get();
        if (!gm) return;
        for (auto* e : world.scene().findObjectsOfType<Terrorist_Move>(true)) {
            if (!e->gameObject().isLive()) continue;
            if (e->Is_Alert && !alerted) {
                alerted = true;
                say("alert: the enemies run to their alert points");
            }
        }
        for (auto& [h, before] : enemyHealth) {
            if (h->EnemyHealth < before) {
                float lost = before - h->EnemyHealth;
                ++hits;
                bool head = lost >= 100;
                headHits += head;
                say(std::string("hit: ") + (head ? "head" : "body") + " of " + h->gameObject().name() + ", " +
                    std::to_string(int(std::max(0.0f, h->EnemyHealth))) + " health left");
                if (h->EnemyHealth <= 0) {
                    ++kills;
                    say("kill: " + h->gameObject().name() + " down, " + std::to_string(gm->Total_Enemy) + " left");
                }
                before = h->EnemyHealth;
            }
        }
        if (Healthmanager* p = gm->Healthmanager_Script.get(); p && p->PlayerHealth < playerHealth) {
            damageTaken += int(playerHealth - p->PlayerHealth);
            say("damage taken: " + std::to_string(int(playerHealth - p->PlayerHealth)) + ", health " + std::to_string(int(p->PlayerHealth)));
            playerHealth = p->PlayerHealth;
        }
        if (CameraRotate* cr = first<CameraRotate>()) {
            if (cr->Is_Reload && !reloading) { ++reloads; say("reload"); }
            reloading = cr->Is_Reload;
        }
        if (!finalShot && world.clock().timeScale < 0.5f) {
            finalShot = true;
            say("final shot: the last bullet flies in slow motion");
        }
        if (!failed && gm->Mission_Failed && gm->Mission_Failed->activeInHierarchy()) {
            failed = true;
            say("mission failed");
        }
    }

    void shoot(GameObject& head) {
        auto& input = world.system<Input>();
        auto& screen = world.system<Screen>();
        Vec2 centre{float(screen.width) / 2, float(screen.height) / 2};
        aimAt(head);
        if (ScopeONOFF* scope = first<ScopeONOFF>()) scope->ScopeOpen();
        frames(0.4f);
        aimAt(head);
        input.touchDown(0, centre);
        frames(kFrame);
        aimAt(head);
        input.touchUp(0, centre);
        ++shots;
        say("shot at " + head.transform().parent()->gameObject().name() + "'s head");
        frames(0.2f);
        if (ScopeONOFF* scope = first<ScopeONOFF>()) scope->ScopeClose();
    }
};

}  // namespace

int runDemo(const DemoOptions& options) {
    log::setEcho(false);
    Demo d;
    World& w = d.world;
    w.random().seed(options.seed);
    w.system<Screen>().setSize(1280, 720);
    w.system<Preferences>().open(":memory:");
    w.system<Ads>().useSimulated(ads::SimulatedAdNetwork::Mode::Manual);
    w.system<Dispatcher>();
    w.system<Input>();
    w.system<PhysicsWorld>();
    w.system<TweenSystem>();
    w.system<AnimationSystem>();
    w.system<AudioSystem>();
    w.system<ParticleSystem>();
    w.system<UiSystem>();
    w.system<GuiSystem>();
    w.system<GizmoRecorder>();
    w.system<Haptics>();
    w.system<Browser>();
    w.system<RenderSettings>();
    w.system<VirtualCameraBrain>();
    keys::write(keys::Next_Level, options.level);
    d.content = std::make_shared<content::Content>(options.contentDir);
    d.content->install(w);
    w.loadSceneNow("SampleScene");
    w.step(kFrame);
    // Content faults show at load and level start; the bot plays on regardless.
    for (auto& l : log::takeCaptured())
        if (l.level == log::Level::Error) std::printf("error: %s\n", l.text.c_str());

    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        std::printf("the scene has no game manager; nothing to play\n");
        return 1;
    }
    LevelManager* lm = d.first<LevelManager>();
    std::printf("Longshot demo: level index %d, seed %llu, %d enemies\n", lm ? lm->Current_LVL : options.level,
                static_cast<unsigned long long>(options.seed), gm->Total_Enemy);
    // Play: the swipe rig takes over the camera, as the play control does.
    if (gm->Swipe_Cam_) gm->Swipe_Cam_->setEnabled(true);
    for (auto* h : w.scene().findObjectsOfType<Healthmanager>())
        if (h != gm->Healthmanager_Script.get()) d.enemyHealth[h] = h->EnemyHealth;
    if (gm->Healthmanager_Script) d.playerHealth = gm->Healthmanager_Script->PlayerHealth;

    d.frames(1.0f);
    float lastShot = -kShotInterval;
    while (w.clock().time < kLongestGame) {
        if (d.failed || gm->Total_Enemy <= 0) break;
        GameObject* head = d.livingHead();
        if (!head) break;
        if (w.clock().time - lastShot >= kShotInterval && !d.reloading) {
            d.shoot(*head);
            lastShot = w.clock().time;
        } else {
            d.frames(0.1f);
        }
    }
    d.frames(d.failed ? 0.5f : 4.0f);  // let the final bullet or the failure screen arrive

    std::printf("\nSummary: %s after %.1f s of game time\n",
                gm->Total_Enemy <= 0 ? "every enemy down" : (d.failed ? "mission failed" : "time is up"), w.clock().time);
    std::printf("  shots %d, hits %d (head %d), kills %d, enemies left %d\n", d.shots, d.hits, d.headHits, d.kills, gm->Total_Enemy);
    std::printf("  damage taken %d, player health %d, reloads %d, final shot %s\n", d.damageTaken,
                gm->Healthmanager_Script ? int(gm->Healthmanager_Script->PlayerHealth) : 0, d.reloads, d.finalShot ? "yes" : "no");
    return 0;
}
