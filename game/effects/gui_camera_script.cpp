/*
 * Draws a small panel at the top right whose two buttons step the camera script's view index,
 * wrapping at either end.
 */
#include "game/effects/gui_camera_script.h"

#include "engine/scene/registry.h"
#include "engine/ui/debug_gui.h"
#include "game/effects/camera_script.h"

LONGSHOT_REGISTER_COMPONENT(GUICameraScript) { type.field("CS", &GUICameraScript::CS); }

void GUICameraScript::onGui() {
    namespace Gui = engine::Gui;
    float W = float(Gui::screenWidth());
    Gui::box({W - 150, 10, 140, 70}, "");
    Gui::label({W - 140, 20, 100, 25}, "Camera");
    if (Gui::button({W - 140, 40, 50, 25}, "<--")) {
        // With 4 views, stepping back from 0 gives 3 instead of -1.
        if (CS->CameraViewNum == 0) CS->CameraViewNum = CS->CameraViews.count() - 1;
        else CS->CameraViewNum -= 1;
    }
    if (Gui::button({W - 90, 40, 50, 25}, "-->")) {
        CS->CameraViewNum += 1;
        // With 4 views, stepping on from 3 gives 4, which is wrapped to 0 at once.
        if (CS->CameraViewNum == CS->CameraViews.count()) CS->CameraViewNum = 0;
    }
}
