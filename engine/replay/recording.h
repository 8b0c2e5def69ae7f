#pragma once
// Recording a run and playing it back to the same state, bit for bit: how a
// player's bug report becomes a reproduction.
//
// A recording is a file of JSON lines: a header that says what the run started
// from (the front end fills it: seed, frame time, screen, preferences...), then
// everything that reached the world, in order, with the state after each frame:
//
//   {"longshot-replay": 1, "seed": 7, ...}
//   {"load": "SampleScene"}            a scene the front end loaded itself
//   {"line": "{\"op\":\"step\"}"}      a protocol line ...
//   {"reply": "{\"ok\":true,...}"}     ... and its reply
//   {"input": "touchDown", "id": 0, "x": 960, "y": 540}
//   {"step": 0.016666668}              a frame the front end stepped, by its real frame time
//   {"frame": 12, "hash": "..."}       the state after frame 12 (frameHash)
//   {"end": 140, "hash": "..."}        the whole state at the end (stateHash)
//
// Each line is written and flushed as it happens, so the file of a run that
// crashed still plays up to the crash.
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/system.h"

namespace engine {

class World;

namespace order {
inline constexpr int kReplay = 1000000;  // after every other system: the frame is done
}

class Recorder : public System {
public:
    using json = nlohmann::ordered_json;

    // Starts a recording of `world`; false with `error` when the file cannot be
    // written. With `withInput`, every event the input feed queues is recorded
    // (a window's touches; a protocol's come in its lines).
    bool start(World& world, const std::string& path, json header, bool withInput, std::string& error);
    bool isRecording() const { return out_.is_open(); }

    void load(const std::string& scene);
    void line(const std::string& request);
    void reply(const std::string& text);
    void step(float realDt);
    // Writes the end with the whole state, and closes the file.
    void finish();

    int order() const override { return order::kReplay; }
    void endFrame(World& world) override;

private:
    void write(const json& entry);

    std::ofstream out_;
    World* world_ = nullptr;
};

// Plays a recording into a world built as its header says.
class Replayer : public System {
public:
    using json = nlohmann::ordered_json;
    // Carries out one protocol line and returns its reply.
    using LineHandler = std::function<std::string(const std::string& line)>;

    // Reads the header; false with `error` when the file is not a recording.
    bool open(const std::string& path, std::string& error);
    const json& header() const { return header_; }

    // Starts playing into `world`, protocol lines going to `lines`.
    void begin(World& world, LineHandler lines);
    // Plays entries up to and including the next frame the recording's front
    // end stepped itself, or to the end. False once the recording is over or
    // the replay has left it.
    bool playFrame();
    // Plays everything; true when the replay reached the recorded end state.
    bool playAll();

    bool diverged() const { return !divergence_.empty(); }
    // Where and how the replay left the recording ("frame 12: ..."), or "".
    const std::string& divergence() const { return divergence_; }
    bool reachedEnd() const { return reachedEnd_; }
    uint64_t frames() const;
    std::string endHash() const { return endHash_; }

    int order() const override { return order::kReplay; }
    void endFrame(World& world) override;

private:
    // False when the entry ends the playing of a frame.
    bool play(const json& entry);
    void diverge(const std::string& what);

    std::ifstream in_;
    std::string path_;
    int lineNumber_ = 0;
    json header_;
    World* world_ = nullptr;
    LineHandler lines_;
    std::map<uint64_t, uint64_t> seen_;  // frame -> frameHash, until checked
    std::string lastReply_;
    std::string divergence_;
    std::string endHash_;
    bool reachedEnd_ = false;
    bool over_ = false;
};

}  // namespace engine
