/*
 * Computes the rects of interface elements from the canvas down. canvasRect gives the starting
 * rect and map, and childRect derives each child's from its parent's, multiplying the maps so that
 * toCanvas leads straight to canvas units. elementRect runs that walk for a single object. Hit
 * tests go the other way, through the inverse map.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/interface_parts.h"

namespace engine {

std::array<Vec2, 4> ElementRect::corners() const {
    Vec2 lo = local.min(), hi = local.max();
    return {toCanvas.apply(lo), toCanvas.apply({lo.x, hi.y}), toCanvas.apply(hi), toCanvas.apply({hi.x, lo.y})};
}

// Starts from one corner and widens over the rest: a 2 by 2 square turned 45 degrees gets bounds
// about 2.83 wide.
Rect ElementRect::bounds() const {
    auto c = corners();
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The point is taken back into element units, so a turned rect is tested exactly. Without an
// inverse nothing is inside.
bool ElementRect::contains(Vec2 p) const {
    auto inv = toCanvas.inverse();
    return inv && local.contains(inv->apply(p));
}

Canvas* rootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

ElementRect canvasRect(const Canvas& canvas, Vec2 screen) {
    // With no parent rect to anchor to, sizeDelta alone is the size: 100 by 50 with a centred
    // pivot starts at (-50, -25).
    if (canvas.renderMode == CanvasRenderMode::WorldSpace) {
        auto rt = canvas.getComponent<RectTransform>();
        Vec2 size = rt ? rt->sizeDelta : Vec2{};
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        return {{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, {}};
    }
    // The safe area: the screen less its insets, never less than a pixel.
    const SafeInsets& in = canvas.world().system<Screen>().safeInsets;
    Vec2 origin{std::min(in.left, screen.x - 1), std::min(in.bottom, screen.y - 1)};
    Vec2 safe{std::max(1.0f, screen.x - in.left - in.right), std::max(1.0f, screen.y - in.top - in.bottom)};
    float s = canvas.scaleFactor(safe);
    if (s <= 0) s = 1;
    Vec2 size = safe / s;
    // The rect is centred on zero, then scaled and moved to the middle of the safe area. For a
    // 1000 pixel width at origin 0 and scale 2 it spans -250 to 250 units, and -250 maps to pixel
    // 0.
    return {{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y},
            Affine2::translation(origin + safe * 0.5f) * Affine2::scaling({s, s})};
}

ElementRect childRect(const ElementRect& parent, const GameObject& child) {
    return childRect(parent, child, uiPartsOf(child).rect);
}

ElementRect childRect(const ElementRect& parent, const GameObject& child, const RectTransform* rt) {
    const Transform& t = child.transform();
    Vec3 lp = t.localPosition();
    // The element's own turn and scale, seen flat on the canvas plane.
    Vec3 s = t.localScale();
    Quat q = t.localRotation();
    Affine2 own = Affine2::scaling({s.x, s.y});
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        // The turned axes with z dropped: a 60 degree turn about y halves the width.
        Vec3 xAxis = q * Vec3::right() * s.x;
        Vec3 yAxis = q * Vec3::up() * s.y;
        own = Affine2::axes({xAxis.x, xAxis.y}, {yAxis.x, yAxis.y});
    }

    if (!rt) {
        Affine2 place = Affine2::translation({lp.x, lp.y});
        Rect local = parent.local;
        // Cancels the translation, so before its own turn and scale the group covers its parent's
        // rect: -50 becomes -60 for a position of 10, and the map adds 10 back.
        local.x -= lp.x;
        local.y -= lp.y;
        return {local, parent.toCanvas * place * own};
    }
    Vec2 pmin = parent.local.min(), psize = parent.local.size();
    Vec2 amin{pmin.x + psize.x * rt->anchorMin.x, pmin.y + psize.y * rt->anchorMin.y};
    Vec2 amax{pmin.x + psize.x * rt->anchorMax.x, pmin.y + psize.y * rt->anchorMax.y};
    // A parent from -100 to 100 with anchors 0 and 1 and sizeDelta -20 gives a width of 180. With
    // a centred pivot the anchor point is 0 and local starts at -90.
    Vec2 size = (amax - amin) + rt->sizeDelta;
    Vec2 anchorPoint{amin.x + (amax.x - amin.x) * rt->pivot.x, amin.y + (amax.y - amin.y) * rt->pivot.y};
    Vec2 pivotAt = anchorPoint + Vec2{lp.x, lp.y};
    Rect local{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return {local, parent.toCanvas * Affine2::translation(pivotAt) * own};
}

std::optional<ElementRect> elementRect(const GameObject& object, Vec2 screen) {
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (auto c = t->gameObject().getComponent<Canvas>()) root = c;
    }
    if (!root) return std::nullopt;
    // Drop everything above the root canvas, then walk down from it.
    while (chain.back() != &root->gameObject()) chain.pop_back();
    ElementRect r = canvasRect(*root, screen);
    // The decrement comes before the body, so the root at the back is skipped: a chain of three
    // visits 1, then 0. For the root canvas object itself the loop does not run.
    for (size_t i = chain.size() - 1; i-- > 0;) r = childRect(r, *chain[i]);
    return r;
}

Vec2 screenSizeOf(World& world) {
    const Screen& s = world.system<Screen>();
    return {float(s.width), float(s.height)};
}

}  // namespace engine
