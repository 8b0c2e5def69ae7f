#include "engine/ui/image.h"

#include "engine/scene/registry.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Image) {
    type.field("picture", &Image::picture)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount);
}

}  // namespace engine
