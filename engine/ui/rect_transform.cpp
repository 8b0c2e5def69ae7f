/*
 * Maps the anchored position onto the object's local position, keeping no copy, and registers the
 * rect's fields by name.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/registry.h"
#include "engine/scene/transform.h"

namespace engine {

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

// z is written back as it was, since only x and y are given.
void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 old = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, old.z});
}

LONGSHOT_REGISTER_COMPONENT(RectTransform) {
    type.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
