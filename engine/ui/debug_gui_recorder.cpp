/*
 * Records the widgets of a pass and answers them from queued clicks and slides. beginPass moves
 * the queued events into the pass's own lists, matching widgets use them up as they are drawn, and
 * endPass discards the rest and publishes the recording. slide checks its index against the last
 * published pass but takes effect in the next one, so it relies on the widgets keeping their order
 * between the two.
 */
#include "engine/ui/debug_gui_recorder.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

const char* guiWidgetKindName(GuiWidgetKind kind) {
    switch (kind) {
        case GuiWidgetKind::Box: return "box";
        case GuiWidgetKind::Label: return "label";
        case GuiWidgetKind::Button: return "button";
        case GuiWidgetKind::HorizontalSlider: return "horizontalSlider";
    }
    return "?";
}

void GuiRecorder::beginPass(int, int) {
    current_.clear();
    passClicks_ = std::move(clicks_);
    // A moved-from vector is only promised to be valid, not empty, so it is cleared before new
    // events are queued.
    clicks_.clear();
    passSlides_ = std::move(slides_);
    slides_.clear();
}

void GuiRecorder::endPass() {
    // A slide whose widget is no longer a slider in this pass changes nothing.
    for (const Slide& s : passSlides_)
        log::error("GUI: slide of widget {} to {} dropped: this pass has no slider there", s.index, s.value);
    passSlides_.clear();
    passClicks_.clear();
    last_ = std::move(current_);
    current_.clear();
    ++passes_;
}

bool GuiRecorder::takeClick(const Rect& rect, Vec2* where) {
    for (auto it = passClicks_.begin(); it != passClicks_.end(); ++it)
        if (rect.contains(*it)) {
            if (where) *where = *it;
            // Using the click up here keeps a later widget that overlaps this one from being
            // clicked too.
            passClicks_.erase(it);
            return true;
        }
    return false;
}

void GuiRecorder::box(const Rect& rect, std::string_view text) {
    current_.push_back({GuiWidgetKind::Box, rect, std::string(text)});
}

void GuiRecorder::label(const Rect& rect, std::string_view text) {
    current_.push_back({GuiWidgetKind::Label, rect, std::string(text)});
}

bool GuiRecorder::button(const Rect& rect, std::string_view text) {
    GuiWidget w{GuiWidgetKind::Button, rect, std::string(text)};
    w.clicked = takeClick(rect, nullptr);
    current_.push_back(w);
    return w.clicked;
}

float GuiRecorder::horizontalSlider(const Rect& rect, float value, float left, float right) {
    // The position this slider will have in the recording. Boxes, labels and buttons count as
    // well: after one box and one label it is 2.
    int index = int(current_.size());
    float lo = std::min(left, right), hi = std::max(left, right);
    float out = value;
    Vec2 at;
    // With x 100, width 200 and ends 10 and 0, a click at x 150 is a quarter of the way along and
    // gives 10 - 10 * 0.25 = 7.5.
    if (takeClick(rect, &at) && rect.width > 0) out = left + (right - left) * std::clamp((at.x - rect.x) / rect.width, 0.0f, 1.0f);
    // Looked up after the click, so a slide wins when both reach this slider.
    for (auto it = passSlides_.begin(); it != passSlides_.end(); ++it)
        if (it->index == index) {
            out = it->value;
            passSlides_.erase(it);
            break;
        }
    // Applies to the caller's own value too: 12 between ends 0 and 10 comes back as 10 with no
    // event at all.
    out = std::clamp(out, lo, hi);
    GuiWidget w{GuiWidgetKind::HorizontalSlider, rect, {}};
    w.value = out;
    w.leftValue = left;
    w.rightValue = right;
    current_.push_back(w);
    return out;
}

void GuiRecorder::clickAt(Vec2 point) { clicks_.push_back(point); }

bool GuiRecorder::slide(int index, float value, std::string* error) {
    if (index < 0 || index >= int(last_.size()) || last_[size_t(index)].kind != GuiWidgetKind::HorizontalSlider) {
        if (error)
            *error = index < 0 || index >= int(last_.size())
                         ? "the last GUI pass has " + std::to_string(last_.size()) + " widgets; there is no widget " + std::to_string(index)
                         : "widget " + std::to_string(index) + " of the last GUI pass is a " +
                               guiWidgetKindName(last_[size_t(index)].kind) + ", not a slider";
        return false;
    }
    // The value is not clamped yet, since the ends that count are those the slider has in the next
    // pass.
    slides_.push_back({index, value});
    return true;
}

}  // namespace engine
