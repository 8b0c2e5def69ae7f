#include "engine/services/system_browser_opener.h"

#include "engine/log/log.h"

#ifdef __EMSCRIPTEN__
// A web page starts no processes: the browser build's player opens pages
// through the page itself (window.open) and never sets this opener.
void engine::SystemBrowserOpener::open(const std::string& address) {
    log::error("browser: cannot start {} for {}: a web page starts no programs", program_, address);
}
#else
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

void SystemBrowserOpener::open(const std::string& address) {
    std::string program = program_;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int result = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        log::error("browser: cannot start {} for {}: {}", program_, address, std::strerror(result));
        return;
    }
    // The opener hands over to the browser and ends; reap it off the main thread.
    std::thread([pid, program = program_, address] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            log::error("browser: {} could not open {} (status {})", program, address, status);
    }).detach();
}

}  // namespace engine
#endif
