#pragma once
// A client of `longshot-headless` for the end-to-end tests: a whole script
// played in one `run` session, or a runner spoken to line by line; and the
// requests the tests send.
#include <sys/types.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

using nlohmann::json;

inline const std::string kHeadless = std::string(LONGSHOT_BIN_DIR) + "/longshot-headless";
inline const std::string kContent = LONGSHOT_CONTENT_DIR;

// Plays the requests and then a quit in one `run` session over the shipped
// content; returns the reply lines as they came.
std::vector<json> runScriptRaw(const std::vector<json>& requests);
// As runScriptRaw, expecting an ok reply for every request and one for the
// quit; a reply that never came reads as null, so indexes stay valid.
std::vector<json> runScript(const std::vector<json>& requests);

// What `longshot-headless demo` printed, standard error included, and its exit code.
struct DemoRun {
    std::string output;
    int exitCode = -1;
};
// The demo bot playing one level index (from 0) of the shipped content.
DemoRun runDemo(int levelIndex, int seed = 1);

// `longshot-headless <args>` with its standard input and output on pipes and
// its standard error dropped, so a test can play until something happens.
class Runner {
public:
    explicit Runner(const std::vector<std::string>& args = {"run", "--content", kContent});
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Sends one line and reads its one reply line.
    std::string raw(const std::string& line);
    // The next output line; "" at the end.
    std::string readLine();
    // The reply to a request, whatever it says.
    json trySend(const json& request);
    // The reply to a request that should go through.
    json send(const json& request);
    // Ends the input and waits for the runner; its exit code.
    int exitCode();

    json get(const std::string& path);
    void set(const std::string& path, json value);
    json step(int frames);
    json advance(double seconds);
    // The objects that carry a component of this type.
    json find(const std::string& component);

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

json load(const std::string& scene);
json get(const std::string& path);
json set(const std::string& path, json value);
json step(int frames);
json advance(double seconds);
json call(const std::string& path, const std::string& method);
json click(const std::string& object);
json pointer(const std::string& action);
json aim(const std::string& path);

std::vector<json> operator+(std::vector<json> a, const std::vector<json>& b);

// SampleScene from a fresh store, with play started by the play control.
std::vector<json> startPlay();
// The control that opens the scope.
json openScope();
// Lifting the finger anywhere fires while the scope is open.
std::vector<json> fire();

}  // namespace e2e
