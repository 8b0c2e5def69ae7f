#pragma once
// The headless GUI backend. It records the widgets of each pass and plays
// scripted pointer events into the next pass:
//   clickAt(x, y): the first button (in drawing order) whose rect holds the
//     point returns true; a slider there takes the value under the point;
//   slide(index, value): widget `index` of the last pass, a slider, returns
//     the value (held within its ends).
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/ui/debug_gui_backend.h"

namespace engine {

enum class GuiWidgetKind { Box, Label, Button, HorizontalSlider };

struct GuiWidget {
    GuiWidgetKind kind = GuiWidgetKind::Box;
    Rect rect;
    std::string text;
    // Sliders: the value returned, and the two ends.
    float value = 0;
    float leftValue = 0;
    float rightValue = 0;
    // Buttons: clicked in this pass.
    bool clicked = false;
};

const char* guiWidgetKindName(GuiWidgetKind kind);

class GuiRecorder : public GuiBackend {
public:
    void beginPass(int screenWidth, int screenHeight) override;
    void endPass() override;
    void box(const Rect& rect, std::string_view text) override;
    void label(const Rect& rect, std::string_view text) override;
    bool button(const Rect& rect, std::string_view text) override;
    float horizontalSlider(const Rect& rect, float value, float leftValue, float rightValue) override;

    // Widgets of the last finished pass, in drawing order.
    const std::vector<GuiWidget>& widgets() const { return last_; }
    int passCount() const { return passes_; }

    // Scripted events for the next pass. Pixels, top-left origin.
    void clickAt(Vec2 point);
    // False, with the reason in `error`, when the last pass has no slider at `index`.
    bool slide(int index, float value, std::string* error = nullptr);

private:
    struct Slide {
        int index;
        float value;
    };
    bool takeClick(const Rect& rect, Vec2* where);

    std::vector<GuiWidget> current_;
    std::vector<GuiWidget> last_;
    std::vector<Vec2> clicks_;         // waiting for the next pass
    std::vector<Vec2> passClicks_;     // being played in this pass
    std::vector<Slide> slides_;
    std::vector<Slide> passSlides_;
    int passes_ = 0;
};

}  // namespace engine
