// `longshot-headless demo`: one level played by a simple bot. It enables
// play, turns the swipe rig onto a living enemy's head, opens the scope and
// releases the finger to fire, and repeats; every event of the level is
// printed as one line, then a summary. The bot acts only through protocol
// lines, as any client of the runner does, so `demo --record` makes a
// recording that `run --replay` plays back.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "apps/headless/demo.h"
#include "apps/headless/object_paths.h"
#include "apps/headless/session.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/terrorist_move.h"
#include "game/menus/game_canvas.h"
#include "game/sniper/camera_rotate.h"
#include "game/sniper/scope_on_off.h"
#include "game/sniper/swipe_cam.h"

using namespace engine;

namespace {

// Serves as both the session's time step and the stride of Demo::frames, so the two have to stay
// equal for seconds to turn into the right number of steps.
constexpr float kFrame = 0.02f;
constexpr float kLongestGame = 150;  // game seconds
constexpr float kAimSeconds = 1.2f;   // scope open, following the target, before the finger lifts
constexpr float kAfterShot = 1.2f;
// The bot draws a number for each round; a draw of 0.2 picks the body, 0.35 or more the head.
constexpr float kBodyShotChance = 0.35f;

// One enemy as the bot follows it from frame to frame.
struct Watched {
    // The component pointers are borrowed from the scene. The other fields hold what the previous
    // frame showed, so that watchEnemy can report a change once instead of repeating a state.
    Terrorist_Move* move;
    Healthmanager* health;
    std::string name;
    float healthBefore;
    bool alerted = false, atAlertPoint = false, trailOn = false, dead = false;
};

// Holds the session and everything the bot remembers between frames. The session is declared
// before the world reference because members are initialised in that order and the reference comes
// from it.
struct Demo {
    explicit Demo(const RunOptions& options) : session(options), world(session.world()) {}

    Session session;
    World& world;
    Random bot{1};  // the bot's own choices, apart from the game's random numbers
    std::vector<Watched> enemies;
    int shots = 0, hits = 0, headHits = 0, kills = 0, damageTaken = 0, reloads = 0, enemyShots = 0;
    bool alerted = false, finalShot = false, failed = false, won = false;
    float playerHealth = 0;
    bool reloading = false;

    void say(const std::string& what) { std::printf("[%6.2f s] %s\n", world.clock().time, what.c_str()); std::fflush(stdout); }

    // One protocol line; a refusal is printed as an error of the bot's.
    void send(const content::json& request) {
        // A reply without an "ok" field counts as a refusal. The bot carries on after one, so
        // callers get no sign of it beyond the printed line.
        auto reply = content::json::parse(session.handle(request.dump()));
        if (!reply.value("ok", false)) say("error: " + request.dump() + " -> " + reply.value("error", std::string("failed")));
    }

    template <class T>
    T* first() {
        auto all = world.scene().findObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }

    // Names the level's enemies, numbering those that share a name.
    void meetEnemies(GameManager& gm) {
        // Counting comes before naming so that the first of several namesakes is numbered too: two
        // called "Guard" and one "Boss" become "Guard 1", "Guard 2" and "Boss".
        std::map<std::string, int> count, seen;
        for (auto& e : gm.All_Enemy)
            if (e) ++count[e->name()];
        for (auto& e : gm.All_Enemy) {
            if (!e) continue;
            auto* move = e->getComponent<Terrorist_Move>();
            auto* health = e->getComponent<Healthmanager>();
            // Enemies lacking either component are left out, which lets the rest of the bot use
            // both pointers without testing them.
            if (!move || !health) continue;
            std::string name = e->name();
            if (count[name] > 1) name += " " + std::to_string(++seen[name]);
            enemies.push_back({move, health, name, health->EnemyHealth});
        }
    }

    // Picks the first living enemy in list order, so the bot stays with one until it falls. The
    // pointer leads into the vector, which must not grow while it is in use.
    Watched* livingTarget() {
        for (auto& e : enemies)
            if (!e.dead && e.health->EnemyHealth > 0 && e.move->gameObject().activeInTree()) return &e;
        return nullptr;
    }

    // Looks at direct children only; a tagged part deeper in the tree is not found and gives null.
    static GameObject* part(Watched& e, const char* tag) {
        for (Transform* c : e.move->transform().children())
            if (c->gameObject().compareTag(tag)) return &c->gameObject();
        return nullptr;
    }

    void aimAt(GameObject& target) {
        // The aim request names its target by path, and uniquePathOf adds an index where siblings
        // share a name, so the line reaches this very object.
        if (Camera::main(world)) send({{"op", "aim"}, {"path", uniquePathOf(world.scene(), target)}});
    }

    // Runs frames; with a target, the aim follows it as it moves.
    void frames(float seconds, GameObject* follow = nullptr) {
        // The small slack keeps rounding in the running sum from adding a frame: 0.1 s takes five
        // steps, and a single kFrame takes one.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            // Aiming comes before the step so that the frame runs with the new direction. A target
            // that is no longer active is not aimed at, but the remaining frames still run.
            if (follow && follow->activeInTree()) aimAt(*follow);
            send({{"op", "step"}});
            watch();
        }
    }

    // Compares the game with what was remembered and prints the differences. It runs after each
    // step, since a state that came and went between two calls would go unnoticed.
    void watch() {
        for (auto& l : log::takeCaptured())
            if (l.level == log::Level::Error) say("error: " + l.text);
        GameManager* gm = GameManager::Instance.get();
        if (!gm) return;
        // The enemies are looked at before the slow motion test below, so a health loss seen in
        // the very frame where slow motion starts still counts as an ordinary hit.
        for (auto& e : enemies) watchEnemy(*gm, e);
        // A fall from 100 to 85 adds 15 to the total and makes 85 the new mark for the next
        // comparison.
        if (Healthmanager* p = gm->Healthmanager_Script.get(); p && p->PlayerHealth < playerHealth) {
            damageTaken += int(playerHealth - p->PlayerHealth);
            say("damage taken: " + std::to_string(int(playerHealth - p->PlayerHealth)) + ", player health " +
                std::to_string(int(p->PlayerHealth)));
            playerHealth = p->PlayerHealth;
        }
        if (CameraRotate* cr = first<CameraRotate>()) {
            // Only the change of the flag matters: turning on counts one reload however many
            // frames it lasts, turning off prints the new bullet count.
            if (cr->Is_Reload && !reloading) { ++reloads; say("reload: the magazine is empty, 2 s"); }
            if (!cr->Is_Reload && reloading) say("reloaded: " + std::to_string(cr->Bullet) + " bullets");
            reloading = cr->Is_Reload;
        }
        // The slow motion is recognised by the clock running below half speed. The flag stays set
        // once raised, and it changes how watchEnemy reports later health losses.
        if (!finalShot && world.clock().timeScale < 0.5f) {
            finalShot = true;
            say("final shot: the last bullet flies in slow motion");
        }
        if (!failed && gm->Mission_Failed && gm->Mission_Failed->activeInTree()) {
            failed = true;
            say("mission failed: the failure screen opens");
        }
        if (!won && gm->Win_Screen && gm->Win_Screen->activeInTree()) {
            won = true;
            say("win screen opens");
        }
    }

    void watchEnemy(GameManager& gm, Watched& e) {
        Terrorist_Move& m = *e.move;
        // The shared flag makes this one line for the whole level, printed for the first enemy
        // seen alerted.
        if (m.Is_Alert && !e.alerted && !alerted) {
            alerted = true;
            say("alert: the enemies run to their alert points");
        }
        e.alerted = e.alerted || m.Is_Alert;
        if (m.Is_Alert_Point && !e.atAlertPoint) say(e.name + " takes position at its alert point");
        e.atAlertPoint = m.Is_Alert_Point;
        // A shot is read from the trail effect going from off to on, so a trail that stays on over
        // several frames counts once.
        bool trailOn = m.Bullet_Trail_Particle_init && m.Bullet_Trail_Particle_init->activeSelf();
        if (trailOn && !e.trailOn && !e.dead) {
            ++enemyShots;
            say(e.name + (m.Gun_Id == 0 ? " fires a rocket " : " fires ") +
                (m.shotPoint() == 1 ? "at the player" : "near the player (shot point " + std::to_string(m.shotPoint()) + ")"));
        }
        e.trailOn = trailOn;
        float now = e.health->EnemyHealth;
        if (now < e.healthBefore && !e.dead) {
            float lost = e.healthBefore - now;
            // Once the final shot is under way, a health loss is reported but not added to the
            // hits.
            if (finalShot) {
                say("the final bullet strikes " + e.name);
            } else {
                ++hits;
                // Head or body is inferred from the size of the loss, not from the part struck:
                // 150 to 50 loses 100 and counts as a head hit, 150 to 110 loses 40 and counts as
                // a body hit.
                bool head = lost >= 100;
                headHits += head;
                say(std::string("hit: ") + (head ? "head" : "body") + " of " + e.name + ", " +
                    std::to_string(int(std::max(0.0f, now))) + " health left");
            }
        }
        e.healthBefore = now;
        // Either sign of death is enough. The flag then keeps the kill from being counted again
        // and makes livingTarget pass over this enemy.
        if (!e.dead && (now <= 0 || m.Is_death)) {
            e.dead = true;
            ++kills;
            // The final bullet's kill is not counted in the enemy total.
            say("kill: " + e.name + " down" + (finalShot ? " as a ragdoll" : ", " + std::to_string(gm.Total_Enemy) + " left"));
        }
    }

    // What the play control does: the menu controller's play step when the
    // scene has one, else the same switches by hand.
    void startPlay() {
        // The instance is used without a test, so this must run only after the game manager is
        // known to exist, as runDemo makes sure.
        GameManager& gm = *GameManager::Instance;
        if (first<Game_Canvas>()) {
            send({{"op", "call"}, {"path", "Game_Canvas"}, {"method", "Play_Area_On"}});
        } else {
            if (gm.Swipe_Cam_) send({{"op", "set"}, {"path", "GameManager.Swipe_Cam_.enabled"}, {"value", true}});
            if (gm.Play_Area_Canvas) send({{"op", "set"}, {"path", "GameManager.Play_Area_Canvas.active"}, {"value", true}});
            if (gm.Main_Button_Canvas) send({{"op", "set"}, {"path", "GameManager.Main_Button_Canvas.active"}, {"value", true}});
        }
        say("play: swipe aiming on, the scope control shown");
    }

    // Opens the scope, follows the target for a moment, lifts the finger.
    void shoot(Watched& enemy, GameObject& target) {
        auto& screen = world.system<Screen>();
        auto touch = [&](const char* phase) {
            // Both phases use the same finger id and the middle of the screen, (640, 360) at 1280
            // by 720, so the finger presses and lifts without a swipe.
            send({{"op", "touch"}, {"phase", phase}, {"id", 0}, {"x", float(screen.width) / 2}, {"y", float(screen.height) / 2}});
        };
        aimAt(target);
        if (first<ScopeONOFF>()) send({{"op", "call"}, {"path", "ScopeONOFF"}, {"method", "ScopeOpen"}});
        frames(kAimSeconds, &target);
        // The target can vanish or the scope close during those 60 frames. Leaving before the
        // touch begins means no finger stays down and no shot is counted.
        if (!GameManager::Instance->Is_Scope_On || !target.activeInTree()) return;
        touch("began");
        // One frame has to pass between press and release so that the game sees the finger down;
        // the target may move in it, hence the second aim before lifting.
        frames(kFrame, &target);
        aimAt(target);
        touch("ended");
        ++shots;
        say("shot at " + enemy.name + "'s " + (target.compareTag("Head") ? "head" : "body"));
        // The release takes effect in these frames, and their calls to watch are what report the
        // hit.
        frames(kAfterShot);
    }

    bool over(const GameManager& gm) const {
        return failed || finalShot || gm.Total_Enemy <= 0 || (gm.Healthmanager_Script && gm.Healthmanager_Script->PlayerHealth <= 0);
    }
};

}  // namespace

// Sets up a session, starts the level, lets the bot shoot until something ends the game, then
// prints the totals. Returns 2 when the recording cannot start, 1 when the scene has no game
// manager and 0 otherwise, even after a failed mission.
int runDemo(const DemoOptions& options) {
    log::setEcho(false);
    log::takeCaptured();
    RunOptions setup;
    setup.contentDir = options.contentDir;
    setup.seed = options.seed;
    setup.dt = kFrame;
    setup.screenWidth = 1280;
    setup.screenHeight = 720;
    Demo d(setup);
    World& w = d.world;
    // Derived from the game's seed, so the same seed repeats the bot's choices as well; seed 1
    // gives the bot 7920.
    d.bot = Random(options.seed * 7919 + 1);
    // Recording has to start before the first request, or the stored level and the scene load
    // would be absent from the file.
    if (std::string error; !options.record.empty() && !d.session.startRecording(options.record, false, error)) {
        std::fprintf(stderr, "longshot-headless: %s\n", error.c_str());
        return 2;
    }
    // The level index is stored before the load so that it is in place when the scene starts; the
    // step then runs a first frame before any game object is read.
    d.send({{"op", "prefs_set"}, {"key", keys::Next_Level.name}, {"int", options.level}});
    d.send({{"op", "load"}, {"scene", "SampleScene"}});
    d.send({{"op", "step"}});
    // Content faults show at load and level start; the bot plays on regardless.
    for (auto& l : log::takeCaptured())
        if (l.level == log::Level::Error) std::printf("error: %s\n", l.text.c_str());

    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        std::printf("the scene has no game manager; nothing to play\n");
        return 1;
    }
    LevelManager* lm = d.first<LevelManager>();
    // Takes the index the level manager settled on, which need not be the one asked for; index 4
    // is printed as level 5.
    int index = lm ? lm->Current_LVL : options.level;
    std::printf("Longshot demo: level %d (index %d), seed %llu, %d enemies\n", index + 1, index,
                static_cast<unsigned long long>(options.seed), gm->Total_Enemy);
    d.meetEnemies(*gm);
    for (auto& e : d.enemies)
        std::printf("  %s: gun %d, %d path points, %d alert points, health %d\n", e.name.c_str(), e.move->Gun_Id,
                    int(e.move->Path.size()), int(e.move->Alert_point.size()), int(e.health->EnemyHealth));
    // The starting health is the mark for damage. Left at zero, no fall to a positive health would
    // be below it and no damage would be reported.
    if (gm->Healthmanager_Script) d.playerHealth = gm->Healthmanager_Script->PlayerHealth;

    d.startPlay();
    d.frames(1.5f);
    // The time limit is tested between rounds, so a shot already begun runs to its end past it.
    while (w.clock().time < kLongestGame && !d.over(*gm)) {
        Watched* enemy = d.livingTarget();
        if (!enemy) break;
        GameObject* target = Demo::part(*enemy, d.bot.value() < kBodyShotChance ? "Body" : "Head");
        // An enemy without a body part is aimed at by its head; with neither part the bot waits a
        // tenth of a second and tries again.
        if (!target) target = Demo::part(*enemy, "Head");
        if (d.reloading || !target) {
            d.frames(0.1f);
            continue;
        }
        d.shoot(*enemy, *target);
    }
    // Let the final bullet land and the win screen, or the failure screen, arrive.
    float landed = -1;
    // Waits at most 20 s, or about 4 s after slow motion ends: if it ends at 3 s, the wait stops
    // near 7 s. A negative value means it has not ended yet.
    for (float t = 0; t < 20 && !d.failed && !d.won && (landed < 0 || t - landed < 4); t += 0.1f) {
        d.frames(0.1f);
        if (d.finalShot && landed < 0 && w.clock().timeScale >= 1) {
            landed = t;
            d.say("slow motion ends");
        }
    }

    // Several endings can hold at once, so the order decides: failure comes first, then the final
    // shot, then an empty enemy count.
    const char* outcome = d.failed ? "mission failed" : d.finalShot ? "final shot fired" : gm->Total_Enemy <= 0 ? "every enemy down" : "time is up";
    std::printf("\nSummary: %s after %.1f s of game time\n", outcome, w.clock().time);
    std::printf("  shots %d, hits %d (head %d), kills %d, enemies standing %d\n", d.shots, d.hits, d.headHits, d.kills,
                int(d.enemies.size()) - d.kills);
    std::printf("  enemy shots %d, damage taken %d, player health %d, reloads %d, final shot %s, win screen %s\n",
                d.enemyShots, d.damageTaken, gm->Healthmanager_Script ? int(gm->Healthmanager_Script->PlayerHealth) : 0,
                d.reloads, d.finalShot ? "yes" : "no", d.won ? "yes" : "no");
    return 0;
}
