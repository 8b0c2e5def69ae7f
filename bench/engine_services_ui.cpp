// 1,000 interface elements moved by tweens and laid out every frame, as the
// menus, footers and health bars of a busy screen would be: the frame with its
// tweens and grid, then the layout the player draws from, then a hit test.
#include <benchmark/benchmark.h>

#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/slider_tweens.h"
#include "engine/ui/text.h"
#include "engine/ui/interface_system.h"

using namespace engine;

namespace {

constexpr int kPanels = 10;
constexpr int kPerPanel = 100;

// Ten panels of a hundred elements; one panel is a grid, the rest swing
// their elements up and down, spin some and fill their bars.
struct BusyScreen {
    World world;

    BusyScreen() {
        log::setEcho(false);
        world.system<Screen>().setSize(1280, 720);
        GameObject& canvas = world.scene().createObject("Canvas");
        canvas.addComponent<Canvas>();
        for (int p = 0; p < kPanels; ++p) {
            GameObject& panel = world.scene().createObject("panel", &canvas);
            panel.addComponent<RectTransform>().sizeDelta = {1800, 1000};
            if (p == 0) {
                auto& grid = panel.addComponent<GridLayoutGroup>();
                grid.cellSize = {80, 40};
                grid.spacing = {4, 4};
            }
            for (int i = 0; i < kPerPanel; ++i) element(panel, p, i);
        }
        world.step(1 / 60.0f);  // tweens start moving in the frame after they were made
    }

    void element(GameObject& panel, int p, int i) {
        GameObject& o = world.scene().createObject("element", &panel);
        auto& rt = o.addComponent<RectTransform>();
        rt.sizeDelta = {80, 40};
        rt.anchorMin = rt.anchorMax = {float(i % 10) / 10, float(i / 10) / 10};
        Transform& t = o.transform();
        switch (i % 4) {
            case 0: o.addComponent<Image>(); break;
            case 1: o.addComponent<Text>().text = "Level=" + std::to_string(i); break;
            case 2: {
                auto& s = o.addComponent<Slider>();
                s.setMaxValue(100);
                if (p > 0) Tweens::valueTo(s, 100, 2).loops(-1, LoopType::Yoyo);
                break;
            }
            default: o.addComponent<Image>(); o.addComponent<Button>(); break;
        }
        if (p == 0) return;  // the grid places these
        if (i % 4 == 1) Tweens::rotateLocalTo(t, Vec3(0, 0, -50), 0.2f).ease(Ease::Linear).loops(-1, LoopType::Incremental);
        else Tweens::moveLocalY(t, -135, 0.5f).ease(Ease::Linear).loops(-1, LoopType::Yoyo);
    }
};

void BM_FrameWithTweensAndLayout(benchmark::State& state) {
    BusyScreen screen;
    UiSystem& ui = screen.world.system<UiSystem>();
    size_t drawn = 0;
    for (auto _ : state) {
        screen.world.step(1 / 60.0f);
        auto layers = ui.layout();
        drawn = layers.front().elements.size();
        benchmark::DoNotOptimize(layers);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(drawn));
    state.counters["elements"] = double(drawn);
}
BENCHMARK(BM_FrameWithTweensAndLayout)->Unit(benchmark::kMicrosecond);

void BM_LayoutOnly(benchmark::State& state) {
    BusyScreen screen;
    UiSystem& ui = screen.world.system<UiSystem>();
    for (auto _ : state) benchmark::DoNotOptimize(ui.layout());
    state.SetItemsProcessed(state.iterations() * kPanels * kPerPanel);
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_PointerHitTest(benchmark::State& state) {
    BusyScreen screen;
    UiSystem& ui = screen.world.system<UiSystem>();
    float x = 0;
    for (auto _ : state) {
        x = x > 1280 ? 0 : x + 7;
        benchmark::DoNotOptimize(ui.buttonAt({x, 360}));
    }
}
BENCHMARK(BM_PointerHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
