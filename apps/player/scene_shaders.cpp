/*
 * GLSL bodies for drawing the 3D scene: lit surfaces, a depth-only pass, the sky, the far hills,
 * particles and plain coloured geometry. Each vertex body pairs with a fragment body, and the
 * outputs of one must match the inputs of the other under the same #if, so both halves need the
 * same defines. The fog and tone mapping macros are string literals pasted between raw strings,
 * which gives the shaders that fade with distance a single fog formula. Surfaces are lit in linear
 * light, then tone mapped, then fogged; the sky, hills, particles and lines skip the tone mapping,
 * so their colours must arrive ready for the screen.
 */
#include "scene_shaders.h"

namespace shaders {

// Fog after tone mapping, in display colours, so the distance fades into the
// very colour the sky shows at the horizon. The CPU folds the level's values
// into uFogScale and uFogOffset.
#define LONGSHOT_FOG                                                   \
    "uniform vec3 uFogColor;\n"                                        \
    "uniform float uFogScale;\n"                                       \
    "uniform float uFogOffset;\n"                                      \
    "vec3 fogged(vec3 colour, vec3 fromEye) {\n"                       \
    "#if FOG_MODE == 0\n"                                              \
    "    return colour;\n"                                             \
    "#else\n"                                                          \
    "    float d = length(fromEye);\n"                                 \
    "#if FOG_MODE == 1\n"                                              \
    "    float visible = d * uFogScale + uFogOffset;\n"                \
    "#elif FOG_MODE == 2\n"                                            \
    "    float visible = exp2(-uFogScale * d);\n"                      \
    "#else\n"                                                          \
    "    float k = uFogScale * d;\n"                                   \
    "    float visible = exp2(-k * k);\n"                              \
    "#endif\n"                                                         \
    "    return mix(uFogColor, colour, clamp(visible, 0.0, 1.0));\n"   \
    "#endif\n"                                                         \
    "}\n"

// Filmic tone mapping with the screen's gamma folded in (Hejl and Burgess-Dawson's
// fit): no pow per pixel, which the software rasteriser pays dearly for.
#define LONGSHOT_DISPLAY                                                   \
    "uniform float uExposure;\n"                                           \
    "vec3 toDisplay(vec3 c) {\n"                                           \
    "    vec3 x = max(vec3(0.0), c * uExposure - 0.004);\n"                \
    "    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);\n"   \
    "}\n"

// With SKINNED the blended joint matrices take a vertex straight to world space, and uModel and
// uNormalTurn play no part. The weights must sum to 1, because vWorld takes xyz without dividing
// by w, and joint indices must stay below MAX_JOINTS. The tangent follows the model matrix since
// it lies in the surface, while a normal needs its own matrix under uneven scale. With
// uShadowNormalOffset at 0.1, a face square to the light is pushed out 0.03 and one edge-on to it
// 0.13. vShadow also drops w, so uShadowMatrix has to be a projection without perspective.
const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;
layout(location = 4) in vec4 aColor;
#if SKINNED
layout(location = 5) in vec4 aJoints;
layout(location = 6) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
#endif
uniform mat4 uModel;
uniform mat3 uNormalTurn;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform vec3 uLightDirection;
out vec3 vWorld;
out vec3 vNormal;
#if NORMAL_MAP
out vec4 vTangent;
#endif
#if TEXTURED || NORMAL_MAP
out vec2 vUv;
#endif
#if VERTEX_COLOR
out vec4 vColor;
#endif
#if SHADOWS
out vec3 vShadow;
#endif
void main() {
#if SKINNED
    mat4 skin = uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
                uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
    vec4 world = skin * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(skin) * aNormal);
    mat3 turn = mat3(skin);
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalTurn * aNormal);
    mat3 turn = mat3(uModel);
#endif
    vWorld = world.xyz;
    vNormal = n;
#if NORMAL_MAP
    vTangent = vec4(turn * aTangent.xyz, aTangent.w);
#endif
#if TEXTURED || NORMAL_MAP
    vUv = aUv;
#endif
#if VERTEX_COLOR
    vColor = aColor;
#endif
#if SHADOWS
    // Pushed out along the normal, more where the light grazes: no acne, no gap under the feet.
    float grazing = 1.0 - abs(dot(n, uLightDirection));
    vShadow = (uShadowMatrix * vec4(world.xyz + n * (uShadowNormalOffset * (0.3 + grazing)), 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Colour factors multiply first, so the alpha mask discards before any lighting is paid for.
// Squaring stands in for sRGB decoding: 0.5 becomes 0.25, and alpha is left alone. EMISSIVE_MAP
// reads vUv, so it needs TEXTURED or NORMAL_MAP set too. The interpolated tangent is made square
// to the normal again before it carries the normal map. Shadows fade over the outer twentieth of
// the map: 0.02 from its rim they count 0.4. The highlight's factor grows with its power, 0.4 at
// power 2 and 4 at power 92. A metal reflects the full ambient light, other surfaces only towards
// their rim.
const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
#if NORMAL_MAP
in vec4 vTangent;
uniform sampler2D uNormalMap;
#endif
#if TEXTURED || NORMAL_MAP
in vec2 vUv;
#endif
#if TEXTURED
uniform sampler2D uBaseMap;
#endif
#if EMISSIVE_MAP
uniform sampler2D uEmissiveMap;
#endif
#if VERTEX_COLOR
in vec4 vColor;
#endif
#if SHADOWS
in vec3 vShadow;
#endif
uniform vec4 uColor;  // linear
uniform vec3 uEmissive;
uniform float uGloss;      // 1 - roughness
uniform float uHighlight;  // the highlight's power, from the gloss
uniform float uMetallic;
uniform float uAlphaCutoff;
uniform int uUnlit;
uniform vec3 uEye;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#if SHADOWS
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColor;
)" LONGSHOT_FOG LONGSHOT_DISPLAY R"(
#if SHADOWS
// One bilinear comparison: a soft edge a texel wide. More taps look the same
// from the vantage point and through the scope, and the second alone cost the
// software rasteriser a twelfth of its work. Fades to lit at the map's rim.
float lightReaching(vec3 p) {
    vec2 edge = min(p.xy, 1.0 - p.xy);
    if (min(edge.x, edge.y) < 0.0 || p.z >= 1.0) return 1.0;
    return mix(1.0, texture(uShadowMap, p), clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0));
}
#endif
void main() {
    vec4 base = uColor;
    vec3 emitted = uEmissive;
#if TEXTURED
    vec4 texel = texture(uBaseMap, vUv);
#if DECODE_SRGB
    texel.rgb *= texel.rgb;
#endif
    base *= texel;
#endif
#if EMISSIVE_MAP
    vec3 glow = texture(uEmissiveMap, vUv).rgb;
#if DECODE_SRGB
    glow *= glow;
#endif
    emitted *= glow;
#endif
#if VERTEX_COLOR
    base *= vColor;
#endif
#if ALPHA_MASK
    if (base.a < uAlphaCutoff) discard;
#endif
    if (uUnlit != 0) {
        fragColor = vec4(fogged(toDisplay(base.rgb + emitted), vWorld - uEye), base.a);
        return;
    }
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
#if NORMAL_MAP
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * vTangent.w;
    vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
    n = normalize(t * m.x + b * m.y + n * m.z);
#endif
    vec3 l = -uLightDirection;
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(l + v);
    float ndl = max(dot(n, l), 0.0);
    float lit = ndl;
#if SHADOWS
    if (ndl > 0.0) lit *= lightReaching(vShadow);
#endif
    // Blinn-Phong with a roughness-driven power, normalised so rough stays dim and smooth sharp.
    float highlight = pow(max(dot(n, h), 0.0), uHighlight) * (uHighlight + 8.0) / 25.0;
    vec3 specular = mix(vec3(0.04), base.rgb, uMetallic);
    vec3 diffuse = base.rgb * (1.0 - uMetallic);
    float rim = 1.0 - max(dot(n, v), 0.0);
    float fresnel = rim * rim * rim;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    // Metals take their colour from what they reflect: the sky and ground light all round.
    vec3 colour = diffuse * (ambient + uLightColor * lit) +
                  specular * (highlight * lit * uLightColor + ambient * mix(uMetallic, 1.0, fresnel * uGloss)) + emitted;
    fragColor = vec4(fogged(toDisplay(colour), vWorld - uEye), base.a);
}
)";

// Positions go through the same arithmetic as in kSurfaceVertex, so a caster's shadow matches the
// shape drawn on screen; a change to the skinning there belongs here too. The attribute locations
// 0, 5 and 6 also agree with that shader, which lets the one vertex array of a mesh serve both
// passes. Here uViewProjection stands for the light's view, not the camera's. No texture
// coordinates are passed on, so a cut-out surface casts the shadow of its whole geometry, holes
// included.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
#if SKINNED
layout(location = 5) in vec4 aJoints;
layout(location = 6) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
#endif
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() {
#if SKINNED
    mat4 skin = uJoints[int(aJoints.x)] * aWeights.x + uJoints[int(aJoints.y)] * aWeights.y +
                uJoints[int(aJoints.z)] * aWeights.z + uJoints[int(aJoints.w)] * aWeights.w;
    gl_Position = uViewProjection * (skin * vec4(aPosition, 1.0));
#else
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
#endif
}
)";

// Empty because the depth comes from gl_Position and is written without help from the shader. It
// still has to exist, since an OpenGL ES 3.0 program does not link without a fragment stage. With
// no discard in it, the depth test can run before the fragment does.
const char* kDepthFragment = R"(
void main() {}
)";

// The view direction per corner of one screen-covering triangle; it runs
// linearly across the screen, so only its length is left to each fragment.
// Drawn at the far plane after the solid meshes: the depth test spares every
// pixel they cover.
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
    // Just inside the far plane, so clipping keeps all of it.
    gl_Position = vec4(p, 0.999999, 1.0);
}
)";

// The level's gradient (as Material::skyColorAt) and a sun disc with its
// glow where the light comes from; powers by repeated squaring, which the
// software rasteriser does far faster than pow.
const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = vDirection * inversesqrt(dot(vDirection, vDirection));
    float up = d.y;
    vec3 sky = up >= 0.0 ? mix(uHorizon.rgb, uTop.rgb, up) : mix(uHorizon.rgb, uBottom.rgb, -up);
    float t = max(dot(d, uSunDirection), 0.0);
    float t2 = t * t, t4 = t2 * t2, t8 = t4 * t4, t64 = t8 * t8;
    t64 *= t64;
    t64 *= t64;
    sky += uSunColor * (smoothstep(0.9994, 0.9997, t) * 1.5 + t64 * 0.35 + t4 * t2 * 0.08);
    fragColor = vec4(sky, 1.0);
}
)";

// The far hills: a ring of ridges around the eye at the far plane, each
// vertex with its own colour, so a pixel costs one interpolation.
const char* kBackdropVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec4 vColor;
void main() {
    vColor = aColor;
    vec4 p = uViewProjection * vec4(uEye + aPosition, 1.0);
    // Pinned just inside the far plane, behind everything the level draws.
    gl_Position = vec4(p.xy, p.w * 0.999999, p.w);
}
)";

// The colour is written as it was interpolated, with no tone mapping and no fog. Haze over the
// hills therefore has to be mixed into the vertex colours beforehand, in display colours, or the
// ridges will not blend with the sky at the horizon.
const char* kBackdropFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Camera-facing quads built by the CPU from the engine's particles, soft at
// their edges. With SOFT they also fade where they meet solid ground: the
// scene's depth is read per pixel and compared with the sprite's own, both
// as distances from the eye, over the sprite's softness (in metres).
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aSoftness;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec4 vColor;
out vec2 vUv;
out vec3 vFromEye;
#if SOFT
out float vSoftness;
#endif
void main() {
    vColor = aColor;
    vUv = aUv;
    vFromEye = aPosition - uEye;
#if SOFT
    vSoftness = aSoftness;
#endif
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vFromEye;
uniform sampler2D uSprite;
#if SOFT
in float vSoftness;
uniform sampler2D uSceneDepth;
uniform vec2 uClip;  // the camera's near and far planes
// A depth-buffer value back to the distance along the view.
float eyeDistance(float depth) {
    float z = depth * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
#endif
out vec4 fragColor;
)" LONGSHOT_FOG R"(
void main() {
    vec4 c = texture(uSprite, vUv) * vColor;
#if SOFT
    float scene = eyeDistance(texelFetch(uSceneDepth, ivec2(gl_FragCoord.xy), 0).r);
    c.a *= clamp((scene - eyeDistance(gl_FragCoord.z)) / vSoftness, 0.0, 1.0);
#endif
    fragColor = vec4(fogged(c.rgb, vFromEye), c.a);
}
)";

// Points arrive in world space, so there is no model matrix to set. The two attributes follow the
// order of SceneRenderer::LineVertex, three floats of position and then four of colour: 28 bytes a
// vertex, with the colour starting at byte 12. Reordering that struct means changing the attribute
// setup as well. Depth is the point's real one, so whether lines hide behind walls is decided by
// the depth test state at the draw.
const char* kColouredVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Neither fog nor tone mapping touches the colour, so a line looks the same at any distance and
// shows exactly the values it was given. Between two ends of different colours it runs smoothly
// from one to the other.
const char* kColouredFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace shaders
