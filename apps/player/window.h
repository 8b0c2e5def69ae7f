#pragma once
// The game's window: SDL with an OpenGL 3.3 core context and Dear ImGui on
// top of it (its SDL and OpenGL backends).
#include <SDL.h>

#include <memory>
#include <string>

struct ImFont;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int samples = 0;  // multisampling per pixel; 0 draws one sample
    // As if on a display of this density (a phone's 2 or 3) where the real one
    // has none (Xvfb): width and height are then points, the drawable this many
    // times larger, and the window and mouse are measured in points.
    int pixelRatio = 1;
    std::string fontFile;  // the interface's font; ImGui's own when empty or unreadable
};

class Window {
public:
    // Null with the reason in `error` when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // The drawable area in pixels, and the window in SDL's mouse units.
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    // Mouse positions in the window's units, as SDL gives them on a display
    // of the pixel ratio asked for; events pass through here first.
    void toWindowUnits(SDL_Event& event) const;
    int pixelRatio() const { return pixelRatio_; }  // asked for; 1 is the display's own
    void setVsync(bool on);
    // The refresh rate of the display the window is on, in hertz; 0 when unknown.
    double refreshRate() const;
    void toggleFullscreen();

    // Dear ImGui frame around the drawing: begin, then end and draw it.
    void beginGuiFrame();
    void endGuiFrame();
    void swap();

    // The interface font (large, drawn scaled) and the debug panels' font.
    ImFont* interfaceFont() const { return interfaceFont_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    ImFont* interfaceFont_ = nullptr;
    bool imgui_ = false;
    int pixelRatio_ = 1;  // asked for; 1 is the display's own
};
