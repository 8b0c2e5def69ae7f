#pragma once
// The process's resident memory (VmRSS) in megabytes, or a negative number
// where /proc does not say.
#include <fstream>
#include <string>

inline double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kilobytes = -1024;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kilobytes;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return kilobytes / 1024;
}
