#pragma once
// The spinning loading indicator with its percentage label. It spins until
// the scene is replaced.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

class Loading_Screen : public engine::Component {
public:
    engine::Ref<engine::Text> Loading_Text;

    void onLevelStart() override;
};
