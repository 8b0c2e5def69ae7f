#pragma once
// The sniper's spent cases: each one thrown out of the ejection port with a
// spin, falling, and gone after a short life. A few copies of the case are
// made once and reused, the oldest first when all are in the air. They fly in
// game time, so slow motion and pause hold them too; nothing collides with them.
//   shells.eject();   // as the bolt comes back
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Shell_Ejector : public engine::Component {
public:
    engine::Ref<engine::GameObject> Shell;      // template of the spent case
    engine::Ref<engine::Transform> Eject_Port;  // where it leaves; the throw and spin are on its axes
    int Pool = 4;                                // cases in the air at once
    engine::Vec3 Throw{1.6f, 1.4f, -0.5f};       // metres a second: out to the right, up, a little back
    engine::Vec3 Spin{0, 240, 900};              // degrees a second about the port's axes
    float Gravity = 9.81f;                       // metres a second squared
    float Life = 0.8f;                           // seconds until it is gone

    void onTick() override;
    void eject();

private:
    struct Case {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 velocity;
        engine::Vec3 spinAxis;  // world axes, unit
        float spinSpeed = 0;    // degrees a second
        float age = 0;
    };
    std::vector<Case> cases_;
    size_t next_ = 0;  // the case thrown next: free, or else the oldest
};
