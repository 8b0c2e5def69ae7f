// An interface written as content: a canvas with a button bound to an
// operation and a value bar, loaded through the content loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/interface_system.h"

using namespace engine;
namespace fs = std::filesystem;

class UiContentMenu : public Component {
public:
    std::vector<int> raised;
    void Footer_Movement(int b) { raised.push_back(b); }
};

LONGSHOT_REGISTER_COMPONENT(UiContentMenu) { type.op("Footer_Movement", &UiContentMenu::Footer_Movement); }

namespace {

constexpr const char* kMenu = R"({
  "objects": [
    {"id": "menu", "name": "Game_Canvas", "components": [{"type": "UiContentMenu"}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}]},
    {"id": "footer-2", "name": "Footer 2", "parent": "canvas", "position": [0, -70, 0],
     "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
       {"type": "Image", "fields": {"color": [1, 0.5, 0]}},
       {"type": "Button", "fields": {"onClick": [
         {"target": "menu", "component": "UiContentMenu", "operation": "Footer_Movement", "intArgument": 2}]}}
     ]},
    {"id": "bar", "name": "Health Bar", "parent": "canvas",
     "components": [
       {"type": "RectTransform"},
       {"type": "Slider", "fields": {"value": 80, "wholeNumbers": true, "maxValue": 100, "minValue": 10}}
     ]}
  ]
})";

TEST(UiContent, AMenuFromContentClicksAndKeepsItsBarInRange) {
    log::setEcho(false);
    static int n = 0;
    fs::path root = fs::path(testing::TempDir()) / ("longshot-ui-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes/Menu.json") << kMenu;

    World world;
    auto content = std::make_shared<content::Content>(root);
    content->loadScene(world, "Menu");
    fs::remove_all(root);

    // The value comes before the range in the file; it still lands in the range from the file.
    Slider& bar = *world.scene().find("Health Bar")->getComponent<Slider>();
    EXPECT_EQ(bar.maxValue(), 100);
    EXPECT_EQ(bar.value(), 80);

    // A tap in the middle of the footer button (70 pixels below the centre, y up) runs its binding.
    UiSystem& ui = world.system<UiSystem>();
    ui.pointerPressed({640, 290});
    ui.pointerReleased({640, 290});
    EXPECT_EQ(world.scene().find("Game_Canvas")->getComponent<UiContentMenu>()->raised, std::vector<int>{2});
}

}  // namespace
