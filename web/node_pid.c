// The process id of a program the browser build runs under Node (the tests,
// the headless runner) is Node's own. Emscripten's libc answers 42 for every
// process, so tests run side by side (ctest -j) would share the scratch
// folders they name after it. In a page there is no process: 42 as before.
#include <emscripten.h>
#include <sys/types.h>

EM_JS(int, nodeProcessId, (void), { return typeof process !== "undefined" && process.pid ? process.pid : 42; });

pid_t getpid(void) { return nodeProcessId(); }
