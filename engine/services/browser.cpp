/*
 * Checks each address, then hands it to the opener or records it with the game time for
 * takeEvents().
 */
#include "engine/services/browser.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace engine {

bool Browser::isAccepted(const std::string& address) {
    constexpr std::string_view scheme = "https://";
    // A NUL would cut the address short on its way to the opener.
    return address.size() > scheme.size() && address.starts_with(scheme) &&
           address.find('\0') == std::string::npos;
}

bool Browser::openUrl(const std::string& address) {
    if (!isAccepted(address)) {
        log::error("browser: refused to open '{}': only https:// addresses are opened", address);
        return false;
    }
    if (opener_) opener_->open(address);
    else recorded_.push_back({world_.clock().time, address});
    return true;
}

// Leaves an empty list behind, so each visit is returned once.
std::vector<BrowserVisit> Browser::takeEvents() { return std::exchange(recorded_, {}); }

}  // namespace engine
