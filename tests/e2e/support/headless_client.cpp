/*
 * Runs the headless runner as a child process and talks to it in lines of JSON. A whole script
 * goes in from a file and its replies are gathered until the output ends, a demo run is captured
 * as plain text with its exit code, and a Runner keeps a pipe each way for one request and one
 * reply at a time. After each start the parent closes its copies of the child's ends, so the
 * output ends when the child does. The free functions at the bottom only build requests.
 */
#include "support/headless_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace e2e {

namespace {

// Starts the runner on these descriptors. Every descriptor the tests open is
// close-on-exec, so a runner holds no other runner's pipe open.
// Standard error is dropped unless it is to join the output.
pid_t spawnHeadless(const std::vector<std::string>& args, int input, int output, bool withErrors = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies on 0 and 1 are not close-on-exec, so they outlive the start while the originals
    // close.
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, output, 2);
    else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The words own the text that argv points into, so they must be complete before the pointers
    // are taken; a later insertion could move the strings.
    std::vector<std::string> words = {kHeadless};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, kHeadless.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + kHeadless);
    return pid;
}

// An empty line and the end of the stream both give an empty string, so callers cannot tell them
// apart.
std::string readLineFrom(FILE* from) {
    std::string line;
    for (int c; (c = std::fgetc(from)) != EOF && c != '\n';) line.push_back(char(c));
    return line;
}

}  // namespace

std::vector<json> runScriptRaw(const std::vector<json>& requests) {
    namespace fs = std::filesystem;
    // The script goes in a file, so the runner never waits on replies nobody reads yet.
    static int scripts = 0;
    fs::path script = fs::temp_directory_path() /
                      ("longshot_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(++scripts) + ".jsonl");
    {
        std::ofstream out(script);
        for (const json& r : requests) out << r.dump() << "\n";
        // The quit adds a reply of its own, so n requests bring n + 1 lines.
        out << R"({"op":"quit"})" << "\n";
    }
    int input = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    // The open descriptor keeps the data readable after the name is gone, so no script file stays
    // behind.
    fs::remove(script);
    int out[2];
    if (input < 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot set up the runner's script");
    pid_t pid = spawnHeadless({"run", "--content", kContent}, input, out[1]);
    ::close(input);
    ::close(out[1]);
    FILE* from = ::fdopen(out[0], "r");
    std::vector<json> replies;
    std::string line;
    for (int c; (c = std::fgetc(from)) != EOF;) {
        if (c != '\n') {
            line.push_back(char(c));
            continue;
        }
        replies.push_back(json::parse(line));
        line.clear();
    }
    // The output is drained before the wait; waiting first could hang on a child blocked by a full
    // pipe.
    std::fclose(from);
    ::waitpid(pid, nullptr, 0);
    return replies;
}

std::vector<json> runScript(const std::vector<json>& requests) {
    std::vector<json> replies = runScriptRaw(requests);
    EXPECT_EQ(replies.size(), requests.size() + 1) << "one reply per request and the quit";
    for (size_t k = 0; k < replies.size() && k < requests.size(); ++k)
        EXPECT_TRUE(replies[k].value("ok", false)) << requests[k].dump() << " -> " << replies[k].dump();
    // With three requests and two replies, indexes 2 and 3 become null; replies beyond the
    // expected count are cut.
    replies.resize(requests.size() + 1);
    return replies;
}

DemoRun runDemo(int levelIndex, int seed) {
    int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out[2];
    if (input < 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot set up the demo");
    // The command counts levels from 1, so index 0 is sent as level 1.
    pid_t pid = spawnHeadless({"demo", "--level", std::to_string(levelIndex + 1), "--seed", std::to_string(seed), "--content", kContent}, input, out[1], true);
    ::close(input);
    ::close(out[1]);
    DemoRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and reads as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

Runner::Runner(const std::vector<std::string>& args) {
    // A child that has exited must not take the test down with a broken pipe.
    ::signal(SIGPIPE, SIG_IGN);
    // Both pipes are named from the child's side: it reads in[0] and writes out[1], and the test
    // keeps the other two ends.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = spawnHeadless(args, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
}

Runner::~Runner() {
    // The end of its input ends a session.
    if (to_) std::fclose(to_);
    // Closed before the wait, so a child still writing gets an error instead of blocking on a full
    // pipe.
    if (from_) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

std::string Runner::raw(const std::string& line) {
    std::fputs((line + "\n").c_str(), to_);
    // Without the flush the line could sit in the buffer while both sides wait for each other.
    std::fflush(to_);
    return readLine();
}

std::string Runner::readLine() { return readLineFrom(from_); }

json Runner::trySend(const json& request) {
    std::string line = raw(request.dump());
    if (line.empty()) throw std::runtime_error("the runner stopped answering at " + request.dump());
    return json::parse(line);
}

json Runner::send(const json& request) {
    json reply = trySend(request);
    EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
    return reply;
}

// Call it once and send nothing afterwards; clearing both members keeps the destructor from
// closing the stream or waiting for the child again.
int Runner::exitCode() {
    std::fclose(to_);
    to_ = nullptr;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The e2e:: prefix picks the request builder; a bare name here would find the member itself.
json Runner::get(const std::string& path) { return send(e2e::get(path))["value"]; }
void Runner::set(const std::string& path, json value) { send(e2e::set(path, std::move(value))); }
json Runner::step(int frames) { return send(e2e::step(frames)); }
json Runner::advance(double seconds) { return send(e2e::advance(seconds)); }
json Runner::find(const std::string& component) { return send({{"op", "find"}, {"component", component}})["value"]; }

json load(const std::string& scene) { return {{"op", "load"}, {"scene", scene}}; }
json get(const std::string& path) { return {{"op", "get"}, {"path", path}}; }
json set(const std::string& path, json value) { return {{"op", "set"}, {"path", path}, {"value", std::move(value)}}; }
json step(int frames) { return {{"op", "step"}, {"frames", frames}}; }
json advance(double seconds) { return {{"op", "advance"}, {"seconds", seconds}}; }
json call(const std::string& path, const std::string& method) { return {{"op", "call"}, {"path", path}, {"method", method}}; }
json click(const std::string& object) { return {{"op", "click"}, {"object", object}}; }
json pointer(const std::string& action) { return {{"op", "pointer"}, {"action", action}}; }
json aim(const std::string& path) { return {{"op", "aim"}, {"path", path}}; }

std::vector<json> operator+(std::vector<json> a, const std::vector<json>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<json> startPlay() {
    return {load("SampleScene"), step(2), click("Play_UI/Main_Screen/Main_Screen_BG/Play_Button"), step(1)};
}

json openScope() { return click("Play_UI/Play_Area_Canvas/Main_Button_Canvas/Main_Button_Canvas_Button/Scope_Open_Button"); }

// The last request is a step, so a script ending here has the reply after the shot at its last
// request's index.
std::vector<json> fire() { return {pointer("press"), step(1), pointer("release"), step(2)}; }

}  // namespace e2e
