/*
 * Registers the image's fields by name; the component itself is plain data with no behaviour here.
 */
#include "engine/ui/image.h"

#include "engine/scene/registry.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Image) {
    type.field("picture", &Image::picture)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("sliceBorder", &Image::sliceBorder)
        .field("sliceScale", &Image::sliceScale);
}

}  // namespace engine
