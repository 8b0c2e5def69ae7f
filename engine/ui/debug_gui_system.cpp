/*
 * Owns the GUI backend and runs the scene's GUI calls through it inside a pass scope.
 */
#include "engine/ui/debug_gui_system.h"

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/debug_gui_recorder.h"

namespace engine {

GuiSystem::GuiSystem() : backend_(std::make_unique<GuiRecorder>()) {}
GuiSystem::~GuiSystem() = default;

void GuiSystem::setBackend(std::unique_ptr<GuiBackend> backend) {
    // Null brings the recorder back, so backend_ is never left empty; backend() and runPass
    // dereference it unchecked.
    backend_ = backend ? std::move(backend) : std::make_unique<GuiRecorder>();
}

GuiRecorder* GuiSystem::recorder() { return dynamic_cast<GuiRecorder*>(backend_.get()); }

void GuiSystem::runPass(World& world) {
    const Screen& screen = world.system<Screen>();
    GuiPassScope pass(*backend_, screen.width, screen.height);
    world.scene().runGui();
}

}  // namespace engine
