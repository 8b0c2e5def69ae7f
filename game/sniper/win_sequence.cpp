// The win sequence of the sniper controller: spin bar, win screen, rewards.
#include "game/sniper/camera_rotate.h"

void CameraRotate::describeWinSequence(engine::TypeBuilder<CameraRotate>& type) {
    type.op("Spin_Bar", &CameraRotate::Spin_Bar);
}

// Inert until the swinging multiplier bar lands; the final shot already calls it.
void CameraRotate::Spin_Bar() {}
