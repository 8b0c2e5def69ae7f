/*
 * Turns laid-out canvases and world text into ImGui draw commands, in window pixels with y running
 * down. Screen canvases only need their corners flipped, while world canvases are projected corner
 * by corner through a camera view; both then meet in drawElement as a quad and a scale in pixels
 * per canvas unit. Whatever is queued later covers what came before, so the order of layers,
 * elements and the parts within an element decides what is on top. Quads run bottom left, top
 * left, top right, bottom right, and the filling, slicing and texture coordinates all rely on
 * that.
 */
#include "interface_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/world_text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "textures.h"

namespace {

ImU32 colorOf(engine::Color c) {
    // Clamped because tints and picture colours are multiplied in and may leave the 0 to 1 range.
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}
engine::Color times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
ImVec2 im(engine::Vec2 v) { return {v.x, v.y}; }
engine::Vec2 mix(engine::Vec2 a, engine::Vec2 b, float t) { return a + (b - a) * t; }
float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The left share `fill` of a quad.
std::array<engine::Vec2, 4> leftPart(const std::array<engine::Vec2, 4>& q, float fill) {
    // Cuts along the top and bottom edges, so a tilted quad is cut along its own tilt; a fill of 0
    // leaves a quad without area.
    return {q[0], q[1], mix(q[1], q[2], fill), mix(q[0], q[3], fill)};
}

}  // namespace

namespace {

// Nine pieces: corners at their size, edges stretched along, the middle both ways.
void drawSliced(ImDrawList& list, GLuint texture, const std::array<engine::Vec2, 4>& quad, const engine::Image& image,
                float pixelsPerUnit, ImU32 colour) {
    // Works from left, right, top and bottom alone, so the caller must pass an upright quad and an
    // image with a picture of nonzero width.
    const engine::Picture& picture = *image.picture;
    float left = std::min(quad[0].x, quad[2].x), right = std::max(quad[0].x, quad[2].x);
    float top = std::min(quad[0].y, quad[1].y), bottom = std::max(quad[0].y, quad[1].y);
    // The border on screen, never more than half the element.
    float border = std::min({image.sliceBorder * image.sliceScale * pixelsPerUnit, (right - left) / 2, (bottom - top) / 2});
    // The border's share of the picture: 16 of 64 pixels gives 0.25, so the middle piece samples
    // 0.25 to 0.75. This does not shrink with the on-screen border, so a small element squeezes
    // its corners instead of cropping them.
    float u = image.sliceBorder / float(picture.width), v = image.sliceBorder / float(std::max(1, picture.height));
    const float xs[4] = {left, left + border, right - border, right};
    const float ys[4] = {top, top + border, bottom - border, bottom};
    const float us[4] = {0, u, 1 - u, 1};
    const float vs[4] = {0, v, 1 - v, 1};
    auto id = reinterpret_cast<ImTextureID>(uintptr_t(texture));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            list.AddImage(id, ImVec2(xs[col], ys[row]), ImVec2(xs[col + 1], ys[row + 1]), ImVec2(us[col], vs[row]),
                          ImVec2(us[col + 1], vs[row + 1]), colour);
}

}  // namespace

void InterfacePainter::fillQuad(ImDrawList& list, const Quad& q, engine::Color c) {
    if (c.a <= 0) return;
    list.PushTextureID(reinterpret_cast<ImTextureID>(uintptr_t(textures_.white())));
    list.AddQuadFilled(im(q[0]), im(q[1]), im(q[2]), im(q[3]), colorOf(c));
    list.PopTextureID();
}

void InterfacePainter::drawScreenCanvases(engine::World& world, const std::vector<engine::UiCanvasLayer>& layers,
                                          ImDrawList& list, int screenHeight) {
    auto flip = [&](engine::Vec2 p) { return engine::Vec2{p.x, float(screenHeight) - p.y}; };
    for (const engine::UiCanvasLayer& layer : layers) {
        // World canvases share the layer list; drawWorldOverlays handles those, once for each
        // camera.
        if (layer.canvas->renderMode != engine::CanvasRenderMode::ScreenSpace) continue;
        for (const engine::UiElement& e : layer.elements) {
            auto c = e.rect.corners();
            Quad quad{flip(c[0]), flip(c[1]), flip(c[2]), flip(c[3])};
            float unitHeight = e.rect.local.height != 0 ? std::abs(e.rect.local.height) : 1.0f;
            // The left edge's length on screen over its height in canvas units: 100 pixels for 50
            // units gives 2. An element without height has no edge to measure, so the transform's
            // effect on a unit step upward is used.
            float ppu = e.rect.local.height != 0 ? length(c[1] - c[0]) / unitHeight
                                                 : length(e.rect.toCanvas.applyLinear({0, 1}));
            drawElement(world, e, quad, ppu, list);
        }
    }
}

void InterfacePainter::drawWorldOverlays(engine::World& world, const std::vector<engine::UiCanvasLayer>& layers,
                                         const CameraView& view, ImDrawList& list, int screenHeight) {
    // World canvases are spread along the camera's own right and up, so they face every camera and
    // their own rotation plays no part; only position and scale count.
    engine::Vec3 right = view.turn * engine::Vec3::right(), up = view.turn * engine::Vec3::up();
    // Pixels covered by one unit at depth 1; multiplying degrees by pi/360 gives half the angle in
    // radians. A view 1080 high at 60 degrees gives about 935.
    float focal = float(view.height) / (2 * std::tan(view.camera->fieldOfView * 3.14159265f / 360.0f));
    // The top edge in ImGui's direction is the view's upper side, so the height comes off as well
    // as y.
    ImVec2 clipMin(float(view.x), float(screenHeight - view.y - view.height));
    ImVec2 clipMax(float(view.x + view.width), float(screenHeight - view.y));
    list.PushClipRect(clipMin, clipMax, true);

    for (const engine::UiCanvasLayer& layer : layers) {
        if (layer.canvas->renderMode != engine::CanvasRenderMode::WorldSpace) continue;
        const auto& t = layer.canvas->gameObject().transform();
        engine::Vec3 origin = t.position(), scale = t.lossyScale();
        engine::Vec2 centre;
        float depth = 0;
        // A canvas whose origin does not project is skipped whole, even if some of its corners
        // would.
        if (!view.project(origin, centre, &depth)) continue;
        for (const engine::UiElement& e : layer.elements) {
            Quad quad;
            bool visible = true;
            auto c = e.rect.corners();
            for (int i = 0; i < 4 && visible; ++i) {
                engine::Vec3 p = origin + right * (c[i].x * scale.x) + up * (c[i].y * scale.y);
                engine::Vec2 s;
                visible = view.project(p, s);
                quad[i] = {s.x, float(screenHeight) - s.y};
            }
            // One corner that fails to project drops the element, as the quad would be missing a
            // point.
            if (!visible) continue;
            float unitHeight = e.rect.local.height != 0 ? std::abs(e.rect.local.height) : 1.0f;
            drawElement(world, e, quad, length(quad[1] - quad[0]) / unitHeight, list);
        }
    }

    for (engine::WorldText* text : world.scene().findObjectsOfType<engine::WorldText>()) {
        if (!text->enabled() || text->text.empty()) continue;
        engine::Vec2 at;
        float depth = 0;
        if (!view.project(text->gameObject().transform().position(), at, &depth)) continue;
        // Size 0.5 at depth 10 with a focal of 935 gives about 47 pixels; beyond a depth of about
        // 234 it falls under 2 and is left out.
        float pixels = text->size * focal / depth;
        if (pixels < 2) continue;
        ImVec2 size = font_->CalcTextSizeA(pixels, 1e9f, 0, text->text.c_str());
        ImVec2 topLeft(at.x - size.x * 0.5f, float(screenHeight) - at.y - size.y * 0.5f);
        // A shadow one pixel down and right keeps the text readable on any background and fades
        // with the text's alpha.
        list.AddText(font_, pixels, ImVec2(topLeft.x + 1, topLeft.y + 1), IM_COL32(0, 0, 0, int(160 * text->color.a)),
                     text->text.c_str());
        list.AddText(font_, pixels, topLeft, colorOf(text->color), text->text.c_str());
    }
    list.PopClipRect();
}

void InterfacePainter::drawElement(engine::World& world, const engine::UiElement& e, const Quad& quad,
                                   float pixelsPerUnit, ImDrawList& list) {
    engine::Color tint = engine::Color::white();
    if (e.button) tint = world.system<engine::UiSystem>().tintOf(*e.button);
    if (e.image) {
        engine::Color c = times(e.image->color, tint);
        float fill = std::clamp(e.image->fillAmount, 0.0f, 1.0f);
        // The quad is cut here and the texture coordinates below stop at the same share, so a fill
        // of 0.25 shows the picture's left quarter, not the whole picture squeezed.
        Quad part = leftPart(quad, fill);
        GLuint texture = 0;
        if (e.image->picture) {
            c = times(c, e.image->picture->color);
            texture = textures_.of(*e.image->picture);
        }
        // True when the left edge is exactly vertical and the top edge exactly level. A rotated or
        // partly filled image is drawn as one stretched quad instead of nine pieces.
        bool upright = quad[0].x == quad[1].x && quad[1].y != quad[0].y && quad[2].y == quad[1].y;
        if (texture && c.a > 0 && e.image->sliceBorder > 0 && fill >= 1 && upright && e.image->picture->width > 0) {
            drawSliced(list, texture, quad, *e.image, pixelsPerUnit, colorOf(c));
        } else if (texture && c.a > 0) {
            // Texture rows run top down: v = 0 at the top edge.
            list.AddImageQuad(reinterpret_cast<ImTextureID>(uintptr_t(texture)), im(part[0]), im(part[1]),
                              im(part[2]), im(part[3]), ImVec2(0, 1), ImVec2(0, 0), ImVec2(fill, 0), ImVec2(fill, 1),
                              colorOf(c));
        } else {
            // Reached without a texture, where the quad is plain colour, and also when alpha is 0,
            // where fillQuad adds nothing.
            fillQuad(list, part, c);
        }
    } else if (e.button) {
        // A button without an image still shows where it is.
        fillQuad(list, quad, times(engine::Color{0.9f, 0.9f, 0.9f, 0.8f}, tint));
    }
    // The slider goes over the element's image and under its text, with the filled share over its
    // background.
    if (e.slider) {
        fillQuad(list, quad, e.slider->backgroundColor);
        fillQuad(list, leftPart(quad, e.slider->normalizedValue()), e.slider->fillColor);
    }
    if (e.text) drawText(*e.text, quad, pixelsPerUnit, list);
}

void InterfacePainter::drawText(const engine::Text& text, const Quad& quad, float pixelsPerUnit, ImDrawList& list) {
    if (text.text.empty() || text.color.a <= 0) return;
    float size = float(text.fontSize) * pixelsPerUnit;
    if (size < 1) return;
    // Text stays level and is laid out in the box around the quad, even if the quad is tilted.
    float left = std::min({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
    float right = std::max({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
    float top = std::min({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    float bottom = std::max({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    float width = std::max(1.0f, right - left);
    engine::Vec2 align = engine::alignmentPoint(text.alignment);

    // Lines broken at newlines and wrapped at word ends to the rect's width.
    std::vector<std::string_view>& lines = lines_;
    lines.clear();
    std::string_view rest = text.text;
    // The wrap function takes a factor on the font's base size, whereas the measuring and drawing
    // calls take pixels.
    float scale = size / font_->FontSize;
    while (!rest.empty()) {
        size_t newline = rest.find('\n');
        std::string_view paragraph = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
        const char* p = paragraph.data();
        const char* end = p + paragraph.size();
        if (p == end) lines.push_back({});
        while (p < end) {
            const char* wrap = font_->CalcWordWrapPositionA(scale, p, end, width);
            // When not even one character fits, at least one byte is taken, or the loop would
            // never end.
            if (wrap == p) wrap = p + 1;
            lines.emplace_back(p, size_t(wrap - p));
            p = wrap;
            while (p < end && *p == ' ') ++p;
        }
    }
    float lineHeight = size;
    float blockHeight = lineHeight * float(lines.size());
    // An align.y of 1 is the top and 0 the bottom. Two 20 pixel lines in a box 100 high leave 60
    // spare, so 0.5 starts 30 down. With too many lines the spare is negative, and centred text
    // spills over both ends.
    float y = top + (bottom - top - blockHeight) * (1 - align.y);
    ImU32 colour = colorOf(text.color);
    for (std::string_view line : lines) {
        ImVec2 extent = font_->CalcTextSizeA(size, 1e9f, 0, line.data(), line.data() + line.size());
        // Each line is aligned by its own width, so centred lines of different lengths share a
        // middle.
        float x = left + (width - extent.x) * align.x;
        list.AddText(font_, size, ImVec2(x, y), colour, line.data(), line.data() + line.size());
        y += lineHeight;
    }
}
