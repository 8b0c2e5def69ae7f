#pragma once
// A play-area target panel's kill-count labels, one per target slot. The
// level setup hands them to the game manager.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

class Text_Count : public engine::Component {
public:
    engine::List<engine::Ref<engine::Text>> Text_Total_Count;
};
