/*
 * Records a session as one JSON object per line, and plays it back while checking that the world
 * behaves the same. The Recorder writes a header, then scene loads, request lines, replies, inputs
 * and steps as they are reported, with a hash of the state for each frame and at the end. The
 * Replayer applies those entries to its own world, keeps the hash of each frame it runs and
 * compares it when the recorded one is read. The first difference ends the replay. Call open(),
 * then begin(), which sets the world the entries act on, then playFrame() or playAll().
 */
#include "engine/replay/recording.h"

#include "engine/input/input.h"
#include "engine/replay/state_hash.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
constexpr int kFormat = 1;
constexpr const char* kMagic = "longshot-replay";
}  // namespace

// ---- Recorder ---------------------------------------------------------------

bool Recorder::start(World& world, const std::string& path, json header, bool withInput, std::string& error) {
    // An existing recording at this path is emptied.
    out_.open(path, std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    world_ = &world;
    json first = json::object();
    first[kMagic] = kFormat;
    first["startFrame"] = world.clock().frameCount;
    for (auto& [key, value] : header.items()) first[key] = value;
    write(first);
    if (withInput)
        world.system<Input>().setObserver([this](const InputEvent& e) {
            write({{"input", InputEvent::kindName(e.kind)}, {"id", e.fingerId}, {"x", e.position.x}, {"y", e.position.y}});
        });
    return true;
}

void Recorder::write(const json& entry) {
    if (!out_.is_open()) return;
    // Without an indent the entry stays on one line, and line breaks inside strings are escaped,
    // so the replayer can read line by line. Invalid UTF-8 is replaced, where the default would
    // throw.
    out_ << entry.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    // Flushed per entry, so a run that crashes still leaves what happened before it.
    out_.flush();
}

void Recorder::load(const std::string& scene) { write({{"load", scene}}); }
void Recorder::line(const std::string& request) { write({{"line", request}}); }
void Recorder::reply(const std::string& text) { write({{"reply", text}}); }
void Recorder::step(float realDt) { write({{"step", realDt}}); }

void Recorder::endFrame(World& world) {
    if (out_.is_open()) write({{"frame", world.clock().frameCount}, {"hash", hashText(frameHash(world))}});
}

void Recorder::finish() {
    // Makes a second call, or one without a successful start, do nothing; world_ is used only past
    // this point.
    if (!out_.is_open()) return;
    world_->system<Input>().setObserver(nullptr);
    write({{"end", world_->clock().frameCount}, {"hash", hashText(stateHash(*world_))}});
    out_.close();
}

// ---- Replayer ---------------------------------------------------------------

bool Replayer::open(const std::string& path, std::string& error) {
    path_ = path;
    in_.open(path);
    std::string text;
    if (!in_ || !std::getline(in_, text)) {
        error = "cannot read the recording " + path;
        return false;
    }
    lineNumber_ = 1;
    header_ = json::parse(text, nullptr, false);
    // The object check must come before value(), which throws on other types. A missing key reads
    // as 0 and so fails the format test.
    if (header_.is_discarded() || !header_.is_object() || header_.value(kMagic, 0) != kFormat) {
        error = path + ":1: not a recording (the first line is not a header of format " + std::to_string(kFormat) + ")";
        return false;
    }
    return true;
}

void Replayer::begin(World& world, LineHandler lines) {
    world_ = &world;
    lines_ = std::move(lines);
}

uint64_t Replayer::frames() const { return world_ ? world_->clock().frameCount : 0; }

void Replayer::endFrame(World& world) {
    // Frames of other worlds are ignored. The hash waits in seen_ until the recording's entry for
    // that frame is read.
    if (world_ == &world) seen_[world.clock().frameCount] = frameHash(world);
}

void Replayer::diverge(const std::string& what) {
    // Keeps the first message, since later differences often just follow from it.
    if (divergence_.empty()) divergence_ = what;
    over_ = true;
}

// Plays entries up to and including the next step, and returns true if the replay can go on. For
// load, step, frame, end, the first call stops after the step with true; the second checks the
// frame, reaches the end and returns false.
bool Replayer::playFrame() {
    std::string text;
    while (!over_) {
        if (!std::getline(in_, text)) {
            diverge("the recording " + path_ + " stops at line " + std::to_string(lineNumber_) + " before its end");
            return false;
        }
        ++lineNumber_;
        json entry = json::parse(text, nullptr, false);
        if (entry.is_discarded() || !entry.is_object()) {
            diverge(path_ + ":" + std::to_string(lineNumber_) + ": not a recording entry");
            return false;
        }
        if (!play(entry)) return !over_;
    }
    return false;
}

// True only when the end entry was reached and nothing differed on the way.
bool Replayer::playAll() {
    while (playFrame()) {
    }
    return reachedEnd_ && !diverged();
}

bool Replayer::play(const json& e) {
    World& w = *world_;
    std::string at = "frame " + std::to_string(w.clock().frameCount);
    try {
        if (e.contains("load")) {
            w.loadSceneNow(e["load"].get<std::string>());
        } else if (e.contains("line")) {
            // Kept for the reply entry that follows, which is compared with the latest reply.
            // Without a handler the reply is empty.
            lastReply_ = lines_ ? lines_(e["line"].get<std::string>()) : std::string();
        } else if (e.contains("reply")) {
            std::string recorded = e["reply"].get<std::string>();
            if (recorded != lastReply_)
                diverge(at + " (recording line " + std::to_string(lineNumber_) + "): the reply differs: recorded " + recorded +
                        ", replayed " + lastReply_);
        } else if (e.contains("input")) {
            InputEvent ev;
            if (!InputEvent::kindNamed(e["input"].get<std::string>(), ev.kind)) throw std::runtime_error("unknown input");
            ev.fingerId = e.at("id").get<int>();
            ev.position = {e.at("x").get<float>(), e.at("y").get<float>()};
            w.system<Input>().feed(ev);
        } else if (e.contains("step")) {
            w.step(e["step"].get<float>());
            // Ends this playFrame() call without ending the replay, as over_ is still unset.
            return false;
        } else if (e.contains("frame")) {
            uint64_t frame = e["frame"].get<uint64_t>();
            // Matched frames are erased below, so a lower one still here was never recorded. If
            // the entry says 5 and seen_ holds 4 and 5, the replay diverges at 4.
            for (auto& [f, hash] : seen_)
                if (f < frame) {
                    diverge("frame " + std::to_string(f) + ": the replay ran a frame the recording did not");
                    return false;
                }
            auto it = seen_.find(frame);
            if (it == seen_.end()) diverge("frame " + std::to_string(frame) + ": the recording ran a frame the replay did not");
            else if (hashText(it->second) != e.at("hash").get<std::string>())
                diverge("frame " + std::to_string(frame) + ": the state differs from the recording's");
            // Forgets everything up to this frame, so what is left when the end entry comes is a
            // frame the recording lacks.
            seen_.erase(seen_.begin(), seen_.upper_bound(frame));
        } else if (e.contains("end")) {
            if (!seen_.empty()) diverge("frame " + std::to_string(seen_.begin()->first) + ": the replay ran a frame the recording did not");
            // A separate hash from the per-frame one, so it can show a difference that the frames
            // did not.
            endHash_ = hashText(stateHash(w));
            if (endHash_ != e.at("hash").get<std::string>())
                diverge("end at frame " + std::to_string(w.clock().frameCount) +
                        ": every frame matched, but the components' fields differ from the recording's");
            reachedEnd_ = !diverged();
            over_ = true;
            return false;
        } else {
            throw std::runtime_error("unknown entry");
        }
    } catch (const std::exception& ex) {
        // Wrong types, missing keys and errors thrown while loading or stepping end up here, so a
        // bad entry stops the replay with its line number instead of throwing at the caller.
        diverge(path_ + ":" + std::to_string(lineNumber_) + ": an entry this replay cannot play (" + ex.what() + ")");
        return false;
    }
    return true;
}

}  // namespace engine
