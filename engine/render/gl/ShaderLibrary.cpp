/*
 * Holds the GLSL sources as string constants and compiles them into the library's programs. build
 * sends vertex and fragment pairs through buildOne and stops at the first failure. The attribute
 * locations and uniform names are a contract with the C++ code that fills buffers and sets values:
 * UI_VS and UI_FS, for example, must agree with the vertex layout and mode numbers in UiRenderer.
 * The surface pair is compiled twice, with CUTOUT deciding whether the alpha test exists.
 */
#include "engine/render/gl/ShaderLibrary.h"

namespace engine {

namespace {

// The normal is passed on without normalising, since interpolation between vertices would shorten
// it again; the fragment stage does that. vLight is the same world position in the light's clip
// space, ready for the shadow lookup.
const char* SURFACE_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vWorld = world.xyz;
    vUv = aUv;
    vLight = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// The shadow pass needs the position only.
const char* DEPTH_VS = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// Points outside the shadow map's box count as lit. The depth bias grows from 0.0006 on surfaces
// facing the light to 0.0031 at grazing angles, where a texel spans more depth and would shadow
// itself. Surfaces turned away skip the lookup, as their diffuse term is zero anyway. Fog keeps
// exp(-d * d) of the colour: at distance 50 and density 0.01, d is 0.5 and about 78 % remains.
// Premultiplying comes last so that the fog's share is scaled by alpha too.
const char* SURFACE_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTex;
uniform float uCutoff;
uniform int uUnlit;
uniform int uPremultiply;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;

float shadowFactor(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
    float bias = 0.0006 + 0.0025 * slope;
    // One lookup: the depth texture's linear filtering already blends four comparisons,
    // which softens the edge at a quarter of the cost of four lookups.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

void main() {
    vec4 base = uColor;
    if (uHasTex == 1) base *= texture(uMainTex, vUv);
#ifdef CUTOUT
    if (base.a < uCutoff) discard;
#endif
    vec3 color = base.rgb;
    if (uUnlit == 0) {
        vec3 n = length(vNormal) > 1e-6 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
        vec3 v = normalize(uCameraPos - vWorld);
        // Surfaces are two-sided: light the side that faces the viewer.
        if (dot(n, v) < 0.0) n = -n;
        float up = n.y * 0.5 + 0.5;
        vec3 ambient = uAmbient * (0.55 + 0.45 * up) + uSkyColor * 0.12 * up;
        float ndl = max(dot(n, -uLightDir), 0.0);
        float sh = (uShadows == 1 && ndl > 0.0) ? shadowFactor(n) : 1.0;
        vec3 h = normalize(v - uLightDir);
        float specular = pow(max(dot(n, h), 0.0), 40.0) * 0.12 * step(0.0, ndl);
        color = base.rgb * (ambient + uLightColor * ndl * sh) + uLightColor * specular * sh;
    }
    if (uFog == 1) {
        float d = length(uCameraPos - vWorld) * uFogDensity;
        color = mix(uFogColor, color, clamp(exp(-d * d), 0.0, 1.0));
    }
    if (uPremultiply == 1) color *= base.a;
    fragColor = vec4(color, base.a);
}
)";

// The colour goes nowhere, because ShadowMap's framebuffer has no draw buffer; the pass is run for
// the depth that rasterising writes.
const char* DEPTH_FS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Builds one oversized triangle from gl_VertexID without a vertex buffer: ids 0, 1 and 2 give (-1,
// -1), (3, -1) and (-1, 3), which covers the screen. The depth lies just short of the far plane,
// so the sky passes against a cleared depth of 1 but loses to nearer geometry.
const char* SKY_VS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.999999, 1.0);
}
)";

// Unprojecting the pixel at the near and far planes and subtracting gives the view direction free
// of the camera's position. The zenith colour is reached at d.y = 0.75, the ground colour already
// at 0.2 below the horizon. uSunDir is the way the light travels, hence the minus; the high power
// draws the disc and the low one its glow.
const char* SKY_FS = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = d.y > 0.0 ? mix(uHorizon, uZenith, pow(smoothstep(0.0, 0.75, d.y), 0.7))
                       : mix(uHorizon, uGround, smoothstep(0.0, 0.2, -d.y));
    float s = max(dot(d, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 2.0 + pow(s, 16.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

// Positions arrive in world space, so no model matrix is applied. The third texture component is
// not a coordinate but the shape switch read by PARTICLE_FS.
const char* PARTICLE_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A vUv.z below 0.5 gives a round dot, solid to 55 % of its radius and faded out at the edge;
// otherwise the whole quad is filled.
const char* PARTICLE_FS = R"(
in vec4 vColor;
in vec3 vUv;
out vec4 fragColor;
void main() {
    float a = 1.0;
    if (vUv.z < 0.5) {
        float r = length(vUv.xy * 2.0 - 1.0);
        a = 1.0 - smoothstep(0.55, 1.0, r);
    }
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Positions are window pixels with y down, so y is flipped: on an 800 × 600 screen (0, 0) becomes
// (-1, 1) and (800, 600) becomes (1, -1). aParams holds corner radius, mode, blur and radial fill,
// in that order.
const char* UI_VS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Mode 1 takes coverage from the red channel and skips the box and the fill. The other modes cut a
// rounded box from the signed distance d: mode 3 fades over the blur on both sides of the edge,
// the rest over about one screen pixel, whatever the scale, thanks to fwidth. The radius is capped
// at the shorter half side. A fill of 0.25 keeps the upper right quarter. Adding 0.5 before the
// int cast guards the mode against interpolation error.
const char* UI_FS = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vParams;
out vec4 fragColor;
uniform sampler2D uTex;
float roundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    int mode = int(vParams.y + 0.5);
    vec4 c = vColor;
    if (mode == 1) {
        c.a *= texture(uTex, vUv).r;
    } else {
        if (mode == 2) c *= texture(uTex, vUv);
        float r = min(vParams.x, min(vHalf.x, vHalf.y));
        float d = roundedBox(vLocal, vHalf, r);
        if (mode == 3) {
            c.a *= 1.0 - smoothstep(-vParams.z, vParams.z, d);
        } else {
            float aa = max(fwidth(d), 1e-4);
            c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
        }
        if (vParams.w < 1.0) {
            // Radial fill: clockwise from the top.
            float ang = atan(vLocal.x, vLocal.y);
            if (ang < 0.0) ang += 6.28318531;
            if (ang / 6.28318531 > vParams.w) discard;
        }
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// Puts the program's label before the compiler log, so the message tells which pair failed. error
// may be null and is left alone on success.
bool buildOne(GlProgram& p, const char* vs, const char* fs, const std::string& defines, std::string* error,
              const char* what) {
    std::string log;
    if (p.build(vs, fs, defines, &log)) return true;
    if (error) *error = std::string(what) + ": " + log;
    return false;
}

}  // namespace

bool ShaderLibrary::build(std::string* error) {
    // The line break is needed because a preprocessor directive runs to the end of its line.
    const std::string cutout = "#define CUTOUT\n";
    // The && chain leaves the programs after a failed one unbuilt, so a false result means the
    // library as a whole is not ready to draw with.
    return buildOne(lit, SURFACE_VS, SURFACE_FS, "", error, "lit") &&
           buildOne(litCutout, SURFACE_VS, SURFACE_FS, cutout, error, "lit cutout") &&
           buildOne(depth, DEPTH_VS, DEPTH_FS, "", error, "depth") &&
           buildOne(sky, SKY_VS, SKY_FS, "", error, "sky") &&
           buildOne(particles, PARTICLE_VS, PARTICLE_FS, "", error, "particles") &&
           buildOne(ui, UI_VS, UI_FS, "", error, "interface");
}

}  // namespace engine
