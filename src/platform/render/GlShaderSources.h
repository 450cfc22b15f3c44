#pragma once

// The renderer's GLSL, written to the subset shared by GLSL 3.30 and GLSL ES 3.00; GlProgram puts the
// version line in front.

namespace zintor::shaders {

// Lit surfaces: one directional light, ambient, a glossy highlight, and emission that glows most at
// grazing angles (so a tube's rims light up). The second output feeds the bloom.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in float aGlow;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out float vGlow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vGlow = aGlow;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in float vGlow;
uniform vec4 uBaseColour;
uniform vec3 uEmission;
uniform float uGloss;
uniform float uGlow;
uniform float uSelfGlow;
uniform float uOutlineGlow;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraBack;
uniform float uOrthographic;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outGlow;
void main() {
    vec3 n = normalize(vNormal);
    // Both sides of a surface are lit: seen from behind, the normal turns round.
    if (!gl_FrontFacing) n = -n;
    vec3 v = uOrthographic > 0.5 ? uCameraBack : normalize(uCameraPosition - vWorld);
    vec3 l = normalize(-uLightDirection);
    // Wrapped (half-Lambert): the side away from the light still shows its shape instead of going black.
    float diffuse = pow(dot(n, l) * 0.5 + 0.5, 2.0);
    vec3 h = normalize(l + v);
    float shininess = mix(8.0, 128.0, uGloss);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * uGloss;
    float rim = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    // Emission glows a little everywhere, most at grazing angles (the outline), and as much as the
    // vertex asks for (a neon edge); past 1 the edge's core turns white like a lit gas tube.
    float edge = 0.06 + vGlow + uOutlineGlow * pow(rim, 5.0);
    vec3 glow = uEmission * uGlow * edge + uBaseColour.rgb * uSelfGlow;
    vec3 core = vec3(0.35) * clamp(vGlow - 0.8, 0.0, 1.0) * uGlow * step(0.001, dot(uEmission, uEmission));
    vec3 lit = uBaseColour.rgb * (1.0 - uSelfGlow) * (uAmbient + diffuse * uLightColour);
    vec3 colour = lit + highlight * uLightColour + rim * 0.12 * uGloss * uLightColour + glow + core;
    outColour = vec4(colour, uBaseColour.a);
    outGlow = vec4(glow + core + highlight * 0.4 * uLightColour, uBaseColour.a);
}
)";

// A full-screen triangle from the vertex index alone (no vertex buffer).
inline constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProjection;
out vec4 vColour;
void main() {
    vColour = aColour;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec4 vColour;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outGlow;
void main() {
    outColour = vColour;
    outGlow = vec4(vColour.rgb * 0.6, vColour.a);
}
)";

// The background gradient over the full-screen triangle (both images: the glow gets black). A program
// of its own, the smallest there is: it draws the start's first frame, and a software GL compiles a
// program's whole fragment shader, texture reads and all, before its first draw.
inline constexpr const char* kGradientFragment = R"(
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outGlow;
void main() {
    outGlow = vec4(0.0);
    // Eased so the violet stays in the lower part of the screen.
    float t = smoothstep(0.0, 1.0, vUv.y);
    outColour = mix(uBottom, uTop, t);
}
)";

// The other full-screen passes share one program, which saves building and keeping one for each; uPass
// picks the pass:
// 1: one direction of the bloom's separable 9-tap Gaussian blur of uImage, uStep one texel along it;
// 2: the scene (uImage) with its blurred glow (uGlow) added at uBloom, then mixed towards the blurred
//    backdrop (uBackdrop) by uBackdropMix, onto the screen (or, with uBackdropMix 0, into the backdrop's
//    small image, which is then blurred).
inline constexpr const char* kFullScreenFragment = R"(
in vec2 vUv;
uniform int uPass;
uniform sampler2D uImage;
uniform sampler2D uGlow;
uniform vec2 uStep;
uniform float uBloom;
uniform sampler2D uBackdrop;
uniform float uBackdropMix;
layout(location = 0) out vec4 outColour;
layout(location = 1) out vec4 outGlow;
void main() {
    outGlow = vec4(0.0);
    if (uPass == 1) {
        vec3 sum = texture(uImage, vUv).rgb * 0.227027;
        sum += texture(uImage, vUv + uStep * 1.384615).rgb * 0.316216;
        sum += texture(uImage, vUv - uStep * 1.384615).rgb * 0.316216;
        sum += texture(uImage, vUv + uStep * 3.230769).rgb * 0.070270;
        sum += texture(uImage, vUv - uStep * 3.230769).rgb * 0.070270;
        outColour = vec4(sum, 1.0);
    } else {
        vec3 colour = texture(uImage, vUv).rgb + texture(uGlow, vUv).rgb * uBloom;
        outColour = vec4(mix(colour, texture(uBackdrop, vUv).rgb, uBackdropMix), 1.0);
    }
}
)";

// Interface quads in drawable pixels: rounded corners by a signed distance, a radial fill clockwise
// from the top, an outline (only the band of that width inside the edge), a texture (white for plain colour;
// with uCoverage set, a one-channel texture whose red is the alpha of white), straight alpha.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in float aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
out vec4 vShape;
out float vOutline;
void main() {
    vUv = aUv;
    vColour = aColour;
    vLocal = aLocal;
    vShape = aShape;
    vOutline = aOutline;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec4 vShape; // half width, half height, corner radius, radial fill
in float vOutline; // pixels; 0 fills
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 outColour;
void main() {
    float coverage = 1.0;
    float radius = min(vShape.z, min(vShape.x, vShape.y));
    if (radius > 0.0 || vOutline > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + radius;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius; // < 0 inside
        if (radius > 0.0) coverage = clamp(0.5 - d, 0.0, 1.0);
        if (vOutline > 0.0) coverage *= clamp(0.5 + d + vOutline, 0.0, 1.0);
    }
    if (vShape.w < 1.0) {
        float turn = atan(vLocal.x, vLocal.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn >= vShape.w) discard;
    }
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
    vec4 c = vColour * texel;
    outColour = vec4(c.rgb, c.a * coverage);
}
)";

} // namespace zintor::shaders
