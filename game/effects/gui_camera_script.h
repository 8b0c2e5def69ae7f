#pragma once
// On-screen panel that steps the test camera through its viewpoints.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class CameraScript;

class GUICameraScript : public engine::Component {
public:
    engine::Ref<CameraScript> CS;

    void onGui() override;
};
