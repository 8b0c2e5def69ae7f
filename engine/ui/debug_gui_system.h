#pragma once
// Runs the immediate-mode GUI pass: every active component's onGui, in scene
// order, drawing through the installed backend. The player runs a pass after
// drawing each frame with its Dear ImGui backend; headless, the runner and
// tests run passes on demand with the recorder, which is the default.
#include <memory>

#include "engine/scene/system.h"
#include "engine/ui/debug_gui_backend.h"

namespace engine {

class GuiRecorder;
class World;

class GuiSystem : public System {
public:
    GuiSystem();
    ~GuiSystem() override;

    void setBackend(std::unique_ptr<GuiBackend> backend);
    GuiBackend& backend() { return *backend_; }
    // The recorder when it is the backend, else null.
    GuiRecorder* recorder();

    // One GUI pass over the world's scene, at the Screen's size.
    void runPass(World& world);

private:
    std::unique_ptr<GuiBackend> backend_;
};

}  // namespace engine
