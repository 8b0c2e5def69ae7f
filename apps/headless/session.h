#pragma once
// One protocol session of `longshot-headless run`: a world built from the
// content folder, driven one JSON request line at a time. Every line gets
// exactly one reply line, {"ok":true,...} or {"ok":false,"error":"..."};
// nothing a client sends ends the session except "quit".
#include <map>
#include <memory>
#include <string>

#include "apps/headless/options.h"
#include "apps/headless/value_paths.h"
#include "engine/content/json_value.h"
#include "engine/math/vec.h"

namespace engine {
class Recorder;
class Replayer;
class World;
namespace content {
class Content;
}
}  // namespace engine

class Session {
public:
    explicit Session(const RunOptions& options);
    ~Session();

    // The reply to one request line, without the newline.
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }
    // The world the session drives (the windowed player draws it).
    engine::World& world() { return *world_; }

    // Records every line from now on, with what the run starts from (the
    // options, the stored preferences); `withInput` records the input feed's
    // events too (a window's touches). False with `error` when the file cannot be written.
    bool startRecording(const std::string& path, bool withInput, std::string& error);
    engine::Recorder* recorder() { return recorder_; }
    // Readies a replay of a recording into this session's world (built with
    // optionsOfRecording): its stored preferences, its lines to this session.
    // Null with `error` when the file is not a recording.
    engine::Replayer* startReplay(const std::string& path, std::string& error);

private:
    using json = engine::content::json;
    std::string answer(const std::string& line);
    json dispatch(const json& request);

    json load(const json& r);
    json step(const json& r);
    json advance(const json& r);
    json call(const json& r);
    json click(const json& r);
    json find(const json& r);
    json touch(const json& r);
    json pointer(const json& r);
    json aim(const json& r);
    json raycast(const json& r);
    json prefs(const json& r);
    json prefsSet(const json& r);
    json logLines(const json& r);
    json events(const json& r);
    json ads(const json& r);
    json gui(const json& r);
    json gizmos(const json& r);
    json decals(const json& r);

    json frameReply();
    json cameraHit(engine::GameObject& camera);
    void runFrames(long long frames);

    RunOptions options_;
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<engine::content::Content> content_;
    std::unique_ptr<ValuePaths> paths_;
    std::string lastLoadError_;
    std::map<int, engine::Vec2> fingers_;
    engine::Vec2 pointer_;
    bool quit_ = false;
    engine::Recorder* recorder_ = nullptr;
};

// The options a recording's run started from (the content folder stays as given).
bool optionsOfRecording(const std::string& path, RunOptions& options, std::string& error);
// "replay of FILE: the same state to frame N, end state H" or "replay of FILE diverges: ...".
std::string replayVerdict(const std::string& path, engine::Replayer& replayer);
// Plays a recording made by `run --record`, `demo --record` or the window in a
// session built as the recording's header says; prints the verdict and
// returns the exit code (0: the same end state, bit for bit).
int replayRecording(const std::string& path, const std::string& contentDir);
