/*
 * Registers the panel's label list under its own name.
 */
#include "game/core/text_count.h"

#include "engine/scene/registry.h"
#include "engine/ui/text.h"

LONGSHOT_REGISTER_COMPONENT(Text_Count) {
    type.field("Text_Total_Count", &Text_Count::Text_Total_Count);
}
