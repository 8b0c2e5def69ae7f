#include "window.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "gl.h"
#include "shader_source.h"

namespace {

// The backend uploads the font atlas as RGBA: white, with the glyphs in alpha.
// The same picture fits in one channel read back as (1, 1, 1, coverage), a
// quarter of the memory. WebGL 2 has no swizzles: the browser keeps the RGBA.
void storeAtlasAsCoverage(ImFontAtlas& fonts) {
#ifndef LONGSHOT_GLES
    unsigned char* coverage = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsAlpha8(&coverage, &width, &height);
    if (!coverage || !fonts.TexID) return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<uintptr_t>(fonts.TexID)));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
#else
    (void)fonts;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
#ifdef __linux__
    // Neither X11 nor Wayland: nothing to show a window on (and asking the
    // Wayland library anyway only adds its own complaint).
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL falls back to drawing nowhere when there is no display; unless asked
    // for by name, that counts as no display.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display found";
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window);
#ifdef LONGSHOT_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (options.samples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.samples);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->pixelRatio_ = std::max(1, options.pixelRatio);
    w->window_ = SDL_CreateWindow("Longshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width * w->pixelRatio_, options.height * w->pixelRatio_, flags);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no ") + kGlslVersion + " context: " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->setVsync(options.vsync);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    // The debug panels keep ImGui's own font; the interface draws in the game's.
    io.Fonts->AddFontDefault();
    if (!options.fontFile.empty() && std::filesystem::exists(options.fontFile))
        w->interfaceFont_ = io.Fonts->AddFontFromFileTTF(options.fontFile.c_str(), 48.0f);
    if (!w->interfaceFont_) w->interfaceFont_ = io.Fonts->AddFontDefault();
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
    ImGui_ImplOpenGL3_Init(kGlslVersion);
    w->imgui_ = true;
    return w;
}

Window::~Window() {
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void Window::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
    width /= pixelRatio_;
    height /= pixelRatio_;
}

void Window::toWindowUnits(SDL_Event& e) const {
    if (pixelRatio_ == 1) return;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        e.motion.x /= pixelRatio_;
        e.motion.y /= pixelRatio_;
        e.motion.xrel /= pixelRatio_;
        e.motion.yrel /= pixelRatio_;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.button.x /= pixelRatio_;
        e.button.y /= pixelRatio_;
        break;
    default:
        break;  // touches are in fractions of the window already
    }
}

void Window::setVsync(bool on) {
    // Adaptive vsync where the driver has it, else plain.
    if (!on) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

double Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::beginGuiFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    // The backend has uploaded the font atlas by now: its pixels need not stay
    // in memory too (they are made again from the fonts if ever needed).
    if (ImFontAtlas& fonts = *ImGui::GetIO().Fonts; fonts.TexPixelsRGBA32 || fonts.TexPixelsAlpha8) {
        storeAtlasAsCoverage(fonts);
        fonts.ClearTexData();
    }
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (pixelRatio_ > 1) {
        // What the backend reads off a display of that density: the window and
        // the mouse in points, the framebuffer that many times finer.
        const float r = float(pixelRatio_);
        io.DisplaySize = ImVec2(io.DisplaySize.x / r, io.DisplaySize.y / r);
        io.DisplayFramebufferScale = ImVec2(r, r);
        if (ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = ImVec2(io.MousePos.x / r, io.MousePos.y / r);
    }
    // The interface draws in drawable pixels, the screen size the engine lays
    // it out for. ImGui's SDL backend measures in window units, which differ by
    // the pixel ratio on a high-density screen (a phone's browser, a scaled
    // desktop): make ImGui's units the drawable's, the pointer's too.
    int width = 1, height = 1, windowWidth = 1, windowHeight = 1;
    drawableSize(width, height);
    windowSize(windowWidth, windowHeight);
    if (windowWidth > 0 && windowHeight > 0 && (width != windowWidth || height != windowHeight)) {
        ImVec2 ratio(float(width) / float(windowWidth), float(height) / float(windowHeight));
        io.DisplaySize = ImVec2(float(width), float(height));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        if (ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = ImVec2(io.MousePos.x * ratio.x, io.MousePos.y * ratio.y);
    }
    ImGui::NewFrame();
}

void Window::endGuiFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::swap() { SDL_GL_SwapWindow(window_); }
