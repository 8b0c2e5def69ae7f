/*
 * Turns a fresh world and the run options into a world ready for its first frame. The options are
 * applied first, then each engine system is requested once, and the content is installed last,
 * into a world that already has its systems.
 */
#include "apps/headless/engine_setup.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/render/render_settings.h"
#include "engine/render/gizmos.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/services/browser.h"
#include "engine/services/dispatcher.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/debug_gui_system.h"
#include "engine/ui/interface_system.h"
#include "engine/vcam/virtual_camera_brain.h"

using namespace engine;

std::shared_ptr<content::Content> setUpWorld(World& w, const RunOptions& options) {
    w.random().seed(options.seed);
    w.system<Screen>().setSize(options.screenWidth, options.screenHeight);
    w.system<Preferences>().open(options.prefs);
    w.system<Ads>().useSimulated(options.threadedAds ? ads::SimulatedAdNetwork::Mode::Threaded : ads::SimulatedAdNetwork::Mode::Manual);
    // Every engine system takes part in the frame from the first one on.
    w.system<Dispatcher>();
    // The returned references are dropped on purpose: asking for a system is what brings it into
    // the world, so removing a line that looks idle would leave that system out of the first
    // frame.
    w.system<Input>();
    w.system<PhysicsWorld>();
    w.system<TweenSystem>();
    w.system<AnimationSystem>();
    w.system<AudioSystem>();
    w.system<ParticleSystem>();
    w.system<UiSystem>();
    w.system<GuiSystem>();
    w.system<GizmoRecorder>();
    w.system<Haptics>();
    w.system<Browser>();
    w.system<RenderSettings>();
    w.system<VirtualCameraBrain>();

    // The content is shared with the caller, who can go on using it after setup.
    auto content = std::make_shared<content::Content>(options.contentDir);
    content->install(w);
    return content;
}
