#pragma once
// Opens an address in the desktop's browser through xdg-open, started
// directly with an argument vector (no shell sees the address).
#include <string>

#include "engine/services/browser.h"

namespace engine {

class SystemBrowserOpener : public BrowserOpener {
public:
    explicit SystemBrowserOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    void open(const std::string& address) override;

private:
    std::string program_;
};

}  // namespace engine
