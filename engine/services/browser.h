#pragma once
// Opens web pages for the game (the privacy policy). Only https:// addresses
// are opened; anything else is refused with an error line. An opener (the
// player's system browser) opens them; with none, each address is recorded.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/system.h"

namespace engine {

class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    virtual void open(const std::string& address) = 0;
};

struct BrowserVisit {
    float time = 0;  // game time
    std::string address;
};

class Browser : public System {
public:
    explicit Browser(World& world) : world_(world) {}

    // False when the address was refused.
    bool openUrl(const std::string& address);
    void setOpener(std::unique_ptr<BrowserOpener> opener) { opener_ = std::move(opener); }
    // Addresses recorded since the last take.
    std::vector<BrowserVisit> takeEvents();

    static bool isAccepted(const std::string& address);

private:
    World& world_;
    std::unique_ptr<BrowserOpener> opener_;
    std::vector<BrowserVisit> recorded_;
};

}  // namespace engine
