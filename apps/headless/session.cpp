/*
 * Answers JSON request lines by driving one world, and plays recordings of such lines back. A line
 * is parsed, routed by its op to a handler and turned into one reply; a handler refuses a request
 * by throwing ProtocolError, which becomes an error reply. Touch and pointer requests only feed
 * the input, while step and advance run the frames. To record, startRecording must succeed first;
 * handle then writes lines and replies. To replay, the options are read from the recording before
 * the session is built, and startReplay sends its lines back through handle.
 */
#include "apps/headless/session.h"

#include <cfloat>
#include <cmath>
#include <iostream>

#include "apps/headless/camera_aim.h"
#include "apps/headless/object_paths.h"
#include "apps/headless/engine_setup.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/json/json_depth.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/render/gizmos.h"
#include "engine/render/decals.h"
#include "engine/render/particles.h"
#include "engine/replay/recording.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/debug_gui_recorder.h"
#include "engine/ui/debug_gui_system.h"
#include "engine/ui/interface_system.h"

using namespace engine;
using content::json;

namespace {

json vec3Json(Vec3 v) { return json::array({content::number(v.x), content::number(v.y), content::number(v.z)}); }
json colorJson(Color c) { return json::array({content::number(c.r), content::number(c.g), content::number(c.b), content::number(c.a)}); }

json ok() {
    json j = json::object();
    j["ok"] = true;
    return j;
}

json okValue(json value) {
    json j = ok();
    j["value"] = std::move(value);
    return j;
}

// The reference points into the request, so it must not outlive it. Indexing a const JSON object
// by a missing key is undefined in the JSON library, which is why presence is tested first.
const json& arg(const json& r, const char* name) {
    if (!r.contains(name)) throw ProtocolError(std::string("missing argument '") + name + "'");
    return r[name];
}

std::string stringArg(const json& r, const char* name) {
    const json& v = arg(r, name);
    if (!v.is_string()) throw ProtocolError(std::string("'") + name + "' must be a string");
    return v.get<std::string>();
}

// Whole and fractional JSON numbers both pass. Only the type and finiteness are checked here, so a
// caller with a range has to test it itself.
double numberArg(const json& r, const char* name) {
    const json& v = arg(r, name);
    if (!v.is_number()) throw ProtocolError(std::string("'") + name + "' must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) throw ProtocolError(std::string("'") + name + "' must be finite");
    return d;
}

// Unsigned JSON integers past INT64_MAX would read back as negative ones.
bool isInt32(const json& v) {
    // A number written with a fraction or exponent, such as 3.0, is a float to the JSON library
    // and is refused even when its value is whole.
    if (!v.is_number_integer()) return false;
    // The parser stores numbers without a minus sign as unsigned: 3000000000 is compared here and
    // refused, while -5 goes on to the signed test below.
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= uint64_t(INT32_MAX);
    return v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX;
}

// One request runs at most an hour of play at 60 frames a second, so no
// request holds the runner for long.
constexpr long long kMostFrames = 216'000;
// At the default step of 1/60 s both limits meet, as 3600 * 60 = 216000. With a smaller step the
// frame limit is reached first: at 0.001 s it allows about 216 seconds.
constexpr int kMostSeconds = 3600;

// An absent coordinate takes the caller's fallback, which lets a request name just one axis. A
// present one must be a finite number within 1e7 either way.
float coordinate(const json& r, const char* name, float otherwise) {
    if (!r.contains(name)) return otherwise;
    double d = numberArg(r, name);
    if (std::abs(d) > 1e7) throw ProtocolError(std::string("'") + name + "' is out of range");
    return float(d);
}

}  // namespace

// The order matters: the content is set up on the world, the scene builder needs the content, and
// the value paths refer to both. The pointer starts in the middle of the screen, so a press
// without a position lands there.
Session::Session(const RunOptions& options) : options_(options), world_(std::make_unique<World>()) {
    World& w = *world_;
    content_ = setUpWorld(w, options);
    // The runner's own scene builder, so a failed load can be answered as an error.
    std::weak_ptr<content::Content> c = content_;
    // The world keeps this callback, so it holds the content weakly: the callback alone does not
    // keep the content alive, and it does nothing once the content is gone.
    w.setSceneBuilder([this, c](World& world, const std::string& name) {
        // Cleared on every build, so that load never reports an error left by an earlier scene.
        lastLoadError_.clear();
        auto content = c.lock();
        if (!content) return;
        try {
            content->loadScene(world, name);
        } catch (const std::exception& e) {
            // The exception stops here instead of unwinding through the world. load reads this
            // text afterwards to learn that the build failed.
            lastLoadError_ = e.what();
            log::error("scene '{}' not loaded: {}", name, e.what());
        }
    });
    paths_ = std::make_unique<ValuePaths>(w, *content_);
    pointer_ = {options.screenWidth / 2.0f, options.screenHeight / 2.0f};
}

// The recorder is a system of the world, so it is finished here, in the destructor body, while
// world_ still exists.
Session::~Session() {
    if (recorder_) recorder_->finish();
}

// Writes a header with what a later run needs to start the same way, then starts the recorder. The
// preferences are copied as they stand at this call, so it belongs before any request that changes
// them.
bool Session::startRecording(const std::string& path, bool withInput, std::string& error) {
    json header = json::object();
    header["seed"] = options_.seed;
    header["dt"] = options_.dt;
    header["screen"] = json::array({options_.screenWidth, options_.screenHeight});
    header["ads"] = options_.threadedAds ? "threaded" : "manual";
    json stored = json::array();
    // Each value is stored with its type name, because startReplay uses that name to choose
    // between setInt and setFloat.
    for (auto& e : world_->system<Preferences>().entries())
        stored.push_back({{"key", e.key}, {"type", e.typeName()}, {"value", e.isInt() ? json(std::get<int>(e.value)) : json(std::get<float>(e.value))}});
    header["prefs"] = std::move(stored);
    Recorder& r = world_->system<Recorder>();
    if (!r.start(*world_, path, std::move(header), withInput, error)) return false;
    // Set only after a successful start: handle takes a non-null recorder_ as the sign that lines
    // are to be written.
    recorder_ = &r;
    return true;
}

// Uses a reader of its own, because the options are needed before a session and its world can be
// built. On failure some options may already be overwritten, so the caller should drop them.
bool optionsOfRecording(const std::string& path, RunOptions& options, std::string& error) {
    Replayer reader;
    if (!reader.open(path, error)) return false;
    const json& h = reader.header();
    try {
        // at() throws when a key is absent, so a header without seed, dt or screen ends in the
        // catch below. The step is read back as a float, the type it was written from, so it keeps
        // its exact value.
        options.seed = h.at("seed").get<uint64_t>();
        options.dt = h.at("dt").get<float>();
        options.screenWidth = h.at("screen").at(0).get<int>();
        options.screenHeight = h.at("screen").at(1).get<int>();
        // A header without "ads" counts as manual.
        options.threadedAds = h.value("ads", "manual") == "threaded";
    } catch (const json::exception& e) {
        error = path + ":1: the header lacks what a replay starts from (" + e.what() + ")";
        return false;
    }
    // The preferences it started with come from the header, into a store of the replay's own.
    options.prefs = ":memory:";
    // Keeps a replay from recording itself over a file named in the options it was given.
    options.record.clear();
    return true;
}

// Expects a session built from this recording's options, as the seed, step and screen are not
// applied here. The returned replayer belongs to the world and lives no longer than the session.
Replayer* Session::startReplay(const std::string& path, std::string& error) {
    Replayer& replayer = world_->system<Replayer>();
    if (!replayer.open(path, error)) return nullptr;
    Preferences& stored = world_->system<Preferences>();
    for (auto& p : replayer.header().value("prefs", json::array())) {
        // Any type other than "int" is read as a float. The preferences are stored before begin,
        // so they are in place before the first replayed line is handled.
        if (p.value("type", "") == "int") stored.setInt(p.at("key").get<std::string>(), p.at("value").get<int>());
        else stored.setFloat(p.at("key").get<std::string>(), p.at("value").get<float>());
    }
    // The callback captures this session, so the session must stay at its address while the
    // replayer is in use. Lines take the same way through handle as live requests do.
    replayer.begin(*world_, [this](const std::string& line) { return handle(line); });
    return &replayer;
}

std::string replayVerdict(const std::string& path, Replayer& replayer) {
    // Both tests are needed: a replay that stopped before its end has not shown the same state,
    // even if nothing differed up to there.
    if (replayer.reachedEnd() && !replayer.diverged())
        return "replay of " + path + ": the same state to frame " + std::to_string(replayer.frames()) + ", end state " + replayer.endHash();
    return "replay of " + path + " diverges: " + replayer.divergence();
}

// Exit code 2 means the recording could not be opened or its header not used, 1 that it was played
// and did not match.
int replayRecording(const std::string& path, const std::string& contentDir) {
    std::string error;
    RunOptions options;
    options.contentDir = contentDir;
    if (!optionsOfRecording(path, options, error)) {
        std::cerr << "longshot-headless: " << error << "\n";
        return 2;
    }
    // The session takes its options at construction, so the header has to be read before this
    // point. startReplay then opens the same file again for its lines.
    Session session(options);
    Replayer* replayer = session.startReplay(path, error);
    if (!replayer) {
        std::cerr << "longshot-headless: " << error << "\n";
        return 2;
    }
    bool same = replayer->playAll();
    std::cout << replayVerdict(path, *replayer) << "\n";
    return same ? 0 : 1;
}

std::string Session::handle(const std::string& line) {
    if (!recorder_) return answer(line);
    // The request is written before it runs and the reply after it, so whatever is recorded while
    // it runs falls between the two.
    recorder_->line(line);
    std::string reply = answer(line);
    recorder_->reply(reply);
    return reply;
}

// Turns every exception into a reply, so a failed request does not end the session. A
// ProtocolError is a refusal and its text goes out unchanged; other exceptions get the prefix
// "failed: ".
std::string Session::answer(const std::string& line) {
    json reply;
    try {
        json request;
        // The depth is checked on the raw text, before the parser builds anything from it. The
        // position found counts from 0 and the message from 1, so at = 0 is reported as byte 1.
        if (size_t at = jsonTooDeepAt(line); at != kNotTooDeep)
            throw ProtocolError("not JSON this runner reads: arrays and objects nest deeper than " +
                                std::to_string(kMaxJsonDepth) + " levels at byte " + std::to_string(at + 1));
        try {
            // Caught separately so that bad JSON is answered with "not JSON: "; the outer handler
            // would call it "failed: ".
            request = json::parse(line);
        } catch (const json::exception& e) {
            throw ProtocolError(std::string("not JSON: ") + e.what());
        }
        if (!request.is_object()) throw ProtocolError("a request is a JSON object with an \"op\"");
        reply = dispatch(request);
    } catch (const ProtocolError& e) {
        reply = {{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        reply = {{"ok", false}, {"error", std::string("failed: ") + e.what()}};
    } catch (...) {
        reply = {{"ok", false}, {"error", "failed"}};
    }
    // Invalid UTF-8 from a client (or a field) must not break the reply line.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Compares the op with each known name in turn, and the match is case-sensitive. Short operations
// are answered in place, the rest by a method that receives the whole request, so op is one of its
// keys.
json Session::dispatch(const json& r) {
    if (!r.contains("op") || !r["op"].is_string()) throw ProtocolError("missing \"op\"");
    std::string op = r["op"].get<std::string>();
    if (op == "load") return load(r);
    if (op == "step") return step(r);
    if (op == "advance") return advance(r);
    if (op == "get") return okValue(paths_->get(stringArg(r, "path")));
    if (op == "set") {
        paths_->set(stringArg(r, "path"), arg(r, "value"));
        return ok();
    }
    if (op == "call") return call(r);
    if (op == "click") return click(r);
    if (op == "find") return find(r);
    if (op == "touch") return touch(r);
    if (op == "pointer") return pointer(r);
    if (op == "pause") {
        world_->system<Input>().requestPause();
        return ok();
    }
    if (op == "aim") return aim(r);
    if (op == "raycast") return raycast(r);
    if (op == "prefs") return prefs(r);
    if (op == "prefs_set") return prefsSet(r);
    if (op == "log") return logLines(r);
    if (op == "events") return events(r);
    if (op == "ads") return ads(r);
    if (op == "gui") return gui(r);
    if (op == "gizmos") return gizmos(r);
    if (op == "decals") return decals(r);
    if (op == "quit") {
        // Only sets the flag: this request still gets its reply, and the owner of the session ends
        // its loop by asking quitRequested.
        quit_ = true;
        return ok();
    }
    throw ProtocolError("unknown op '" + op + "'");
}

// Shared by step and advance. time is the game clock and realTime the unscaled one, which is the
// clock that advance measures.
json Session::frameReply() {
    const Clock& c = world_->clock();
    json j = ok();
    j["time"] = content::number(c.time);
    j["realTime"] = content::number(c.unscaledTime);
    j["frame"] = c.frameCount;
    j["timeScale"] = content::number(c.timeScale);
    return j;
}

void Session::runFrames(long long frames) {
    for (long long i = 0; i < frames && !quit_; ++i) world_->step(options_.dt);
}

json Session::load(const json& r) {
    std::string scene = stringArg(r, "scene");
    // A scene that cannot load is refused before the one running is torn down.
    try {
        content_->check(content::Content::sceneFile(scene));
    } catch (const content::LoadError& e) {
        throw ProtocolError(std::string("scene '") + scene + "' not loaded: " + e.what());
    }
    // The builder set in the constructor runs during this call and keeps its exceptions to itself,
    // so the error text is the only sign that the build failed after the check had passed.
    world_->loadSceneNow(scene);
    if (!lastLoadError_.empty()) throw ProtocolError(lastLoadError_);
    json j = ok();
    j["scene"] = scene;
    // Counts the scene's whole object list, without the filter for destroyed objects that find
    // applies.
    j["objects"] = world_->scene().objects().size();
    return j;
}

json Session::step(const json& r) {
    // Without "frames" a step is one frame. With 0 no frame runs and the reply just reports the
    // clock.
    long long frames = 1;
    if (r.contains("frames")) {
        const json& f = r["frames"];
        if (!f.is_number_integer() || f.get<long long>() < 0 || f.get<long long>() > kMostFrames)
            throw ProtocolError("'frames' must be a whole number from 0 to " + std::to_string(kMostFrames));
        frames = f.get<long long>();
    }
    runFrames(frames);
    return frameReply();
}

// Measures unscaled time, so the game's time scale does not change how long it runs. It stops at
// whole frames and may pass the requested time by part of one: 0.025 s at 1/60 s takes 2 frames.
json Session::advance(const json& r) {
    double seconds = numberArg(r, "seconds");
    if (seconds < 0 || seconds > kMostSeconds) throw ProtocolError("'seconds' must be from 0 to " + std::to_string(kMostSeconds));
    // The limit on seconds is not enough for a small step: 3600 s at 0.001 s would be about
    // 3600000 frames.
    if (seconds / options_.dt > double(kMostFrames))
        throw ProtocolError("'seconds' would take more than " + std::to_string(kMostFrames) + " frames of --dt " +
                            content::number(options_.dt).dump() + " s");
    // Whole frames until at least that much real time has passed.
    double start = world_->clock().unscaledTime;
    // The guard ends the loop even if the clock does not move as expected: 1 s at 1/60 s allows at
    // most 60 + 2 = 62 frames. The 1e-6 in the loop's test keeps a rounding shortfall in the
    // summed time from costing one more frame.
    long long guard = (long long)std::ceil(seconds / options_.dt) + 2;
    while (world_->clock().unscaledTime - start + 1e-6 < seconds && guard-- > 0) world_->step(options_.dt);
    return frameReply();
}

// Looks the method up in the component's type information, converts "arg" to the type the
// operation declares, and invokes it. A wrong argument is refused before anything runs.
json Session::call(const json& r) {
    Component& c = paths_->component(stringArg(r, "path"));
    std::string method = stringArg(r, "method");
    const TypeInfo* t = c.typeInfo();
    // A component may have no type information; it is then answered like one that lacks the
    // operation.
    const OpInfo* op = t ? t->op(method) : nullptr;
    if (!op) throw ProtocolError(c.typeName() + " has no operation '" + method + "'");
    Value argument;
    // An operation without an argument gets the default Value, and an "arg" in the request is
    // ignored.
    if (op->arg != OpInfo::Arg::None) {
        const json& a = arg(r, "arg");
        switch (op->arg) {
            case OpInfo::Arg::Int:
                if (!isInt32(a))
                    throw ProtocolError("'" + method + "' takes a 32-bit whole number as 'arg'");
                argument = int(a.get<long long>());
                break;
            case OpInfo::Arg::Float:
                // Written as a negated <= so that NaN is refused too, since comparing it is false.
                // 1e39 is a valid double but exceeds FLT_MAX, about 3.4e38, and is refused.
                if (!a.is_number() || !(std::abs(a.get<double>()) <= FLT_MAX)) throw ProtocolError("'" + method + "' takes a number 'arg' that fits a float");
                argument = a.get<float>();
                break;
            case OpInfo::Arg::Bool:
                if (!a.is_boolean()) throw ProtocolError("'" + method + "' takes true or false as 'arg'");
                argument = a.get<bool>();
                break;
            case OpInfo::Arg::String:
                if (!a.is_string()) throw ProtocolError("'" + method + "' takes a string 'arg'");
                argument = a.get<std::string>();
                break;
            case OpInfo::Arg::None: break;
        }
    }
    // As a binding would: a failure is one error line, and the reply says so.
    std::string failure;
    bool done = c.guarded(method.c_str(), [&] { op->invoke(c, argument); });
    if (!done) {
        // guarded only tells that the call failed, so the text comes from the newest captured log
        // line. The lines are peeked at, not taken, which leaves them for the log request.
        auto lines = log::peekCaptured();
        failure = lines.empty() ? std::string("failed") : lines.back().text;
        throw ProtocolError(failure);
    }
    return ok();
}

// The object, its Button, its active state and its interactable flag are tested in turn, so the
// client learns the first thing that prevents the click.
json Session::click(const json& r) {
    GameObject& o = paths_->object(stringArg(r, "object"));
    auto* b = o.getComponent<Button>();
    if (!b) throw ProtocolError("object '" + o.path() + "' has no Button");
    if (!o.activeInTree()) throw ProtocolError("button '" + o.path() + "' is not active in the hierarchy");
    if (!b->interactable) throw ProtocolError("button '" + o.path() + "' is not interactable");
    // The UI system can still refuse a button that passed the tests above; its reason is passed
    // on.
    ClickOutcome outcome = world_->system<UiSystem>().click(*b);
    if (!outcome) throw ProtocolError("button '" + o.path() + "' was not clicked: " + outcome.reason);
    return ok();
}

json Session::find(const json& r) {
    // Counts the keys present, so a request with none and one with two or three are both refused.
    int given = int(r.contains("component")) + int(r.contains("tag")) + int(r.contains("name"));
    if (given != 1) throw ProtocolError("find needs exactly one of 'component', 'tag', 'name'");
    // Three states: left unset, it lets active and inactive objects through; set, it must equal
    // the object's state in the tree.
    std::optional<bool> active;
    if (r.contains("active")) {
        if (!r["active"].is_boolean()) throw ProtocolError("'active' must be true or false");
        active = r["active"].get<bool>();
    }
    const TypeInfo* type = nullptr;
    std::string tag, name;
    if (r.contains("component")) {
        std::string t = stringArg(r, "component");
        type = Registry::instance().find(t);
        if (!type) throw ProtocolError("unknown component type '" + t + "'");
    } else if (r.contains("tag")) {
        tag = stringArg(r, "tag");
    } else {
        name = stringArg(r, "name");
    }
    json out = json::array();
    for (auto& o : world_->scene().objects()) {
        if (o->isDestroyed()) continue;
        if (type && !o->getComponent(*type)) continue;
        // Tests for the key, not for an empty text, so a search for an empty tag or name still
        // filters.
        if (r.contains("tag") && o->tag() != tag) continue;
        if (r.contains("name") && o->name() != name) continue;
        bool on = o->activeInTree();
        if (active && *active != on) continue;
        // The path is built to name this object alone, so it can tell siblings with the same name
        // apart.
        out.push_back({{"path", uniquePathOf(world_->scene(), *o)}, {"active", on}, {"position", vec3Json(o->transform().position())}});
    }
    return okValue(std::move(out));
}

// Keeps the last position of each finger that is down, so later phases can leave out what has not
// changed. For example, began at (100, 200) and moved with dx 5 gives (105, 200), and ended
// without a position lifts the finger there.
json Session::touch(const json& r) {
    std::string phase = stringArg(r, "phase");
    int id = 0;
    if (r.contains("id")) {
        if (!r["id"].is_number_integer() || std::abs(r["id"].get<long long>()) > 1000) throw ProtocolError("'id' must be a small whole number");
        id = int(r["id"].get<long long>());
    }
    // count comes first because operator[] would insert an entry for an unknown finger, and the
    // "has not begun" tests below would then pass.
    Vec2 last = fingers_.count(id) ? fingers_[id] : Vec2{};
    Vec2 delta{coordinate(r, "dx", 0), coordinate(r, "dy", 0)};
    // A move may be given as a delta alone; the position follows from the last one.
    bool hasPosition = r.contains("x") || r.contains("y");
    // Once x or y is given, the delta is not used, and a missing axis keeps its last value. A
    // delta alone is added to the last position.
    Vec2 at = hasPosition ? Vec2{coordinate(r, "x", last.x), coordinate(r, "y", last.y)} : last + delta;
    Input& input = world_->system<Input>();
    if (phase == "began") {
        if (!hasPosition) throw ProtocolError("a touch begins at 'x', 'y'");
        input.touchDown(id, at);
        fingers_[id] = at;
    } else if (phase == "moved" || phase == "stationary") {
        if (!fingers_.count(id)) throw ProtocolError("touch " + std::to_string(id) + " has not begun");
        // A stationary touch repeats the stored position, whatever coordinates the request
        // carries, and leaves it stored.
        input.touchMove(id, phase == "stationary" ? last : at);
        if (phase == "moved") fingers_[id] = at;
    } else if (phase == "ended" || phase == "canceled") {
        if (!fingers_.count(id)) throw ProtocolError("touch " + std::to_string(id) + " has not begun");
        // A delta has no effect here: without x or y the finger lifts where it last was. Erasing
        // it means the id must begin again before it can move.
        input.touchUp(id, hasPosition ? at : last);
        fingers_.erase(id);
    } else {
        throw ProtocolError("'phase' must be began, moved, stationary or ended");
    }
    return ok();
}

json Session::pointer(const json& r) {
    std::string action = stringArg(r, "action");
    // Each axis left out keeps its previous value, so a press at (10, 20) followed by a release
    // without coordinates is released at (10, 20).
    pointer_ = {coordinate(r, "x", pointer_.x), coordinate(r, "y", pointer_.y)};
    Input& input = world_->system<Input>();
    if (action == "press") input.mouseDown(pointer_);
    else if (action == "release") input.mouseUp(pointer_);
    else throw ProtocolError("'action' must be press or release");
    return ok();
}

// Casts a ray from the object's position along its forward direction. Only the transform is used,
// so any object can stand in for the camera.
json Session::cameraHit(GameObject& camera) {
    Transform& t = camera.transform();
    RayHit hit;
    json j = ok();
    if (world_->system<PhysicsWorld>().castRay(t.position(), t.forward(), hit)) {
        j["hit"] = uniquePathOf(world_->scene(), hit.gameObject());
        j["tag"] = hit.gameObject().tag();
        j["point"] = vec3Json(hit.point);
    } else {
        // A miss is still an ok reply. The three keys are present with null, so a client can test
        // "hit" without checking that it exists.
        j["hit"] = nullptr;
        j["tag"] = nullptr;
        j["point"] = nullptr;
    }
    return j;
}

json Session::aim(const json& r) {
    GameObject& target = paths_->object(stringArg(r, "path"));
    Camera* cam = Camera::main(*world_);
    if (!cam) throw ProtocolError("there is no main camera");
    // The camera is turned before the ray is cast, so the reply names what lies in front of it
    // now. That can be another object if one stands between the camera and the target.
    aimCamera(*world_, *cam, target.transform().position());
    return cameraHit(cam->gameObject());
}

json Session::raycast(const json& r) {
    GameObject* cam = nullptr;
    if (r.contains("from")) {
        // The named object needs no Camera component; the main camera is looked up only when
        // "from" is absent.
        cam = &paths_->object(stringArg(r, "from"));
    } else {
        Camera* c = Camera::main(*world_);
        if (!c) throw ProtocolError("there is no main camera");
        cam = &c->gameObject();
    }
    return cameraHit(*cam);
}

json Session::prefs(const json&) {
    json out = json::array();
    for (auto& e : world_->system<Preferences>().entries()) {
        // An entry holds either an int or a float, and std::get throws on the wrong one, so isInt
        // has to decide first.
        json v = e.isInt() ? json(std::get<int>(e.value)) : content::number(std::get<float>(e.value));
        out.push_back({{"key", e.key}, {"type", e.typeName()}, {"value", v}});
    }
    return okValue(std::move(out));
}

json Session::prefsSet(const json& r) {
    std::string key = stringArg(r, "key");
    Preferences& p = world_->system<Preferences>();
    // The two tests are equal when both keys are present or both are absent, so this one
    // comparison refuses either case.
    if (r.contains("int") == r.contains("float")) throw ProtocolError("prefs_set needs one of 'int' or 'float'");
    if (r.contains("int")) {
        const json& v = r["int"];
        if (!isInt32(v)) throw ProtocolError("'int' must be a 32-bit whole number");
        p.setInt(key, int(v.get<long long>()));
    } else {
        double v = numberArg(r, "float");
        p.setFloat(key, float(v));
    }
    return ok();
}

json Session::logLines(const json&) {
    json out = json::array();
    // Takes the captured lines, where call only peeks at them.
    for (auto& l : log::takeCaptured()) out.push_back({{"level", log::levelName(l.level)}, {"text", l.text}});
    return okValue(std::move(out));
}

// Each kind is taken from the system that collected it, so asking for one leaves the others
// waiting there.
json Session::events(const json& r) {
    std::string kind = stringArg(r, "kind");
    json out = json::array();
    if (kind == "audio") {
        for (auto& p : world_->system<AudioSystem>().takePlays())
            out.push_back({{"clip", p.clip}, {"source", p.source}, {"time", content::number(p.time)}, {"position", vec3Json(p.position)},
                           {"bus", audioBusName(p.bus)}, {"gain", {content::number(p.left), content::number(p.right)}}});
    } else if (kind == "particles") {
        for (auto& p : world_->system<ParticleSystem>().takePlays())
            out.push_back({{"effect", p.effect}, {"time", content::number(p.time)}, {"position", vec3Json(p.position)}});
    } else if (kind == "haptics") {
        for (auto& e : world_->system<Haptics>().takeEvents()) out.push_back({{"time", content::number(e.time)}});
    } else if (kind == "browser") {
        for (auto& e : world_->system<Browser>().takeEvents()) out.push_back({{"time", content::number(e.time)}, {"address", e.address}});
    } else if (kind == "ads") {
        auto* net = world_->system<Ads>().simulated();
        // Without a simulated network the reply is an empty list; the ads request answers the same
        // situation with an error.
        if (net)
            for (auto& e : net->takeEvents())
                out.push_back({{"time", content::number(e.time)}, {"event", e.event}, {"format", ads::formatName(e.format)}, {"id", e.id}, {"detail", e.detail}});
    } else {
        throw ProtocolError("'kind' must be audio, particles, haptics, browser or ads");
    }
    return okValue(std::move(out));
}

// Reports on the simulated ad network and drives it by hand. The state action is answered before
// the mode is tested, because it is the one that a threaded network allows too.
json Session::ads(const json& r) {
    std::string action = stringArg(r, "action");
    auto* net = world_->system<Ads>().simulated();
    if (!net) throw ProtocolError("no simulated ad network");
    auto adJson = [](const ads::SimulatedAdState::Ad& a) {
        return json{{"id", a.id}, {"format", ads::formatName(a.format)}, {"unitId", a.unitId}, {"phase", a.phase}};
    };
    if (action == "state") {
        ads::SimulatedAdState s = net->state();
        json j = ok();
        j["initialized"] = s.initialized;
        j["ads"] = json::array();
        for (auto& a : s.ads) j["ads"].push_back(adJson(a));
        j["pendingLoads"] = json::array();
        for (auto& a : s.pendingLoads) j["pendingLoads"].push_back(adJson(a));
        // The key is present even when no ad is showing, with null as its value.
        j["showing"] = s.showing ? adJson(*s.showing) : json(nullptr);
        return j;
    }
    if (net->mode() != ads::SimulatedAdNetwork::Mode::Manual) throw ProtocolError("the ad network runs threaded; only 'state' is available");
    // The result of the network's call becomes the reply's value, as it does for earn, close and
    // fail_show. The actions that only configure it answer with a plain ok.
    if (action == "complete_loads") return okValue(net->completeLoads());
    if (action == "fill") {
        const json& v = arg(r, "value");
        if (!v.is_boolean()) throw ProtocolError("'value' must be true or false");
        net->setFill(v.get<bool>());
        return ok();
    }
    if (action == "fail_next_load") {
        net->failNextLoad();
        return ok();
    }
    if (action == "earn") return okValue(net->earn());
    if (action == "close") return okValue(net->close());
    if (action == "fail_show") return okValue(net->failShow());
    throw ProtocolError("'action' must be state, complete_loads, fill, fail_next_load, earn, close or fail_show");
}

// A click or slide is first handed to the recorder, then a GUI pass runs and consumes it, and last
// the widgets are read. Reading them before the pass would miss the effect of the input.
json Session::gui(const json& r) {
    std::string action = stringArg(r, "action");
    GuiSystem& g = world_->system<GuiSystem>();
    GuiRecorder* rec = g.recorder();
    if (!rec) throw ProtocolError("the GUI has no recorder");
    if (action == "click") {
        rec->clickAt({coordinate(r, "x", 0), coordinate(r, "y", 0)});
    } else if (action == "slide") {
        const json& i = arg(r, "index");
        if (!i.is_number_integer() || i.get<long long>() < 0 || i.get<long long>() > 100000) throw ProtocolError("'index' must be a widget index");
        std::string error;
        // A slide the recorder refuses throws here, before the pass, so nothing is drawn for it.
        if (!rec->slide(int(i.get<long long>()), float(numberArg(r, "value")), &error)) throw ProtocolError(error);
    } else if (action != "draw") {
        throw ProtocolError("'action' must be draw, click or slide");
    }
    // Clicks and slides play into a pass run now; the reply is what it drew.
    g.runPass(*world_);
    json out = json::array();
    for (auto& w : rec->widgets()) {
        json j = {{"kind", guiWidgetKindName(w.kind)},
                  {"rect", json::array({content::number(w.rect.x), content::number(w.rect.y), content::number(w.rect.width), content::number(w.rect.height)})},
                  {"text", w.text}};
        // "value" depends on the kind: a number for a slider, true or false for a button depending
        // on whether it was clicked. Other widgets have no such key.
        if (w.kind == GuiWidgetKind::HorizontalSlider) j["value"] = content::number(w.value);
        if (w.kind == GuiWidgetKind::Button) j["value"] = w.clicked;
        out.push_back(std::move(j));
    }
    return okValue(std::move(out));
}

json Session::decals(const json&) {
    json out = json::array();
    // Read once, so the choice of decals and their opacity refer to the same moment.
    float now = world_->clock().time;
    for (const Decal* d : world_->system<DecalPool>().showing(now))
        out.push_back({{"material", d->material ? d->material->name() : std::string()}, {"position", vec3Json(d->position)},
                       {"normal", vec3Json(d->normal)}, {"size", content::number(d->size)},
                       {"opacity", content::number(d->opacity(now))}});
    return okValue(std::move(out));
}

// Answers with two lists: the captured shapes under "value" and the debug lines beside them under
// "lines".
json Session::gizmos(const json&) {
    auto& rec = world_->system<GizmoRecorder>();
    json shapes = json::array();
    for (auto& s : rec.capture(*world_)) {
        // A kind that is not one of the three tested is named "wireCube", so a new shape kind has
        // to be added here and in the branches below.
        const char* kind = s.kind == GizmoShape::Kind::Line ? "line" : s.kind == GizmoShape::Kind::WireSphere ? "wireSphere" : s.kind == GizmoShape::Kind::Sphere ? "sphere" : "wireCube";
        json j = {{"kind", kind}, {"color", colorJson(s.color)}};
        if (s.kind == GizmoShape::Kind::Line) {
            // The fields a and b change meaning with the kind: the two ends of a line, or the
            // center and size of a wire cube. Both spheres use a as the center and take their
            // radius from a field of its own.
            j["from"] = vec3Json(s.a);
            j["to"] = vec3Json(s.b);
        } else {
            j["center"] = vec3Json(s.a);
            if (s.kind == GizmoShape::Kind::WireCube) j["size"] = vec3Json(s.b);
            else j["radius"] = content::number(s.radius);
        }
        shapes.push_back(std::move(j));
    }
    json lines = json::array();
    for (auto& l : rec.debugLines()) lines.push_back({{"from", vec3Json(l.from)}, {"to", vec3Json(l.to)}, {"color", colorJson(l.color)}});
    json j = okValue(std::move(shapes));
    j["lines"] = std::move(lines);
    return j;
}
