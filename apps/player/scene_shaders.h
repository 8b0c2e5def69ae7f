#pragma once
// The 3D scene's shader bodies (the preamble comes from shader_source.h).
// Surfaces take #defines: SKINNED, TEXTURED, EMISSIVE_MAP, VERTEX_COLOR, NORMAL_MAP,
// ALPHA_MASK, SHADOWS, FOG_MODE (0 off, 1 linear, 2 exponential, 3
// exponential squared) and MAX_JOINTS; each left out costs the pixel nothing.
namespace shaders {

extern const char* kSurfaceVertex;
extern const char* kSurfaceFragment;
extern const char* kDepthVertex;    // the shadow map's pass: positions only
extern const char* kDepthFragment;
extern const char* kSkyVertex;
extern const char* kSkyFragment;
extern const char* kBackdropVertex;  // the far hills
extern const char* kBackdropFragment;
extern const char* kParticleVertex;
extern const char* kParticleFragment;
extern const char* kColouredVertex;  // debug lines
extern const char* kColouredFragment;

}  // namespace shaders
