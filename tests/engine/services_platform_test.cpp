/*
 * Tests the services that act outside the game: haptic impulses, opening web addresses, and
 * launching the system's opener program. The first two run in a World and are read back through
 * takeEvents, which also empties the record. The opener test needs no world and puts a small
 * script in the program's place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "engine/services/system_browser_opener.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(Haptics, RecordsEachImpulseAtItsGameTime) {
    World world;
    world.clock().timeScale = 0.5f;
    auto& haptics = world.system<Haptics>();
    haptics.heavyImpulse();
    world.step(1.0f);
    haptics.heavyImpulse();
    auto impulses = haptics.takeEvents();
    ASSERT_EQ(impulses.size(), 2u);
    EXPECT_EQ(impulses[0].time, 0.0f);
    // One second at half speed is 0.5 s of game time, a value floats hold exactly.
    EXPECT_EQ(impulses[1].time, 0.5f);
    EXPECT_TRUE(haptics.takeEvents().empty());
}

TEST(Browser, OpensOnlyHttpsAddresses) {
    log::setEcho(false);
    log::takeCaptured();
    World world;
    auto& browser = world.system<Browser>();
    // The last case gives its length, 19 + 1 + 6 = 26, because a string built from the bare
    // literal would end at the zero byte.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com/privacy-policy-2023", true},
        {"http://example.com/privacy-policy-2023", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"HTTPS://example.com", false},
        {" https://example.com", false},
        {"https://", false},
        {"", false},
        {std::string("https://example.com\0--evil", 26), false},
    };
    for (const auto& [address, accepted] : cases) {
        EXPECT_EQ(browser.openUrl(address), accepted) << address;
        // Taking the log on each turn ties the error count to this address.
        auto errors = log::takeCaptured();
        EXPECT_EQ(errors.size(), accepted ? 0u : 1u) << address;
    }
    auto visits = browser.takeEvents();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].address, "https://example.com/privacy-policy-2023");
}

TEST(Browser, SystemOpenerPassesTheAddressWithoutAShell) {
    char pattern[] = "/tmp/longshot-browser-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    fs::path opener = dir / "opener";
    // The script writes under a temporary name and then renames, so once "arg" exists it is
    // complete.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/arg.tmp\"\n"
                             "mv \"$(dirname \"$0\")/arg.tmp\" \"$(dirname \"$0\")/arg\"\n";
    chmod(opener.c_str(), 0755);

    // Had a shell read this address, the touch inside it would create "pwned".
    const std::string address = "https://example.com/a;b&c|d$(touch " + (dir / "pwned").string() + ")'\"`x`";
    SystemBrowserOpener(opener.string()).open(address);

    // The script may still be running when open returns, so its result is polled for.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(dir / "arg") && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(dir / "arg");
    std::string received((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(received, address);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

}  // namespace
