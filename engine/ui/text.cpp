/*
 * Registers the label's text, colour, font size and alignment as fields under their names.
 */
#include "engine/ui/text.h"

#include "engine/scene/registry.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Text) {
    type.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

}  // namespace engine
