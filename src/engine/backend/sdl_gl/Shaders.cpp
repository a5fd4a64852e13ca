#include "engine/backend/sdl_gl/Shaders.h"

namespace engine::gl {

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vColor;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = pow(aColor, vec3(2.2));  // to linear, once per vertex
  vShadow = uShadowMatrix * world;
  gl_Position = uViewProjection * world;
}
)";

// Colours are given as display (sRGB) values and turned linear before
// shading; light adds up in linear space and a filmic curve brings it back.
// Built in variants (see SceneShading) rather than branching on uniforms: a
// software rasteriser runs every branch of a shader for every pixel.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vColor;
in vec4 vShadow;
out vec4 oColor;

uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uTint;  // linear colour, display alpha
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;  // linear, as are the lights and the fog
uniform vec3 uBounce;

uniform int uDirectionalCount;
uniform vec3 uDirectionalTowards[2];
uniform vec3 uDirectionalColor[2];
uniform int uSpotCount;
uniform vec3 uSpotPosition[4];
uniform vec3 uSpotForward[4];
uniform vec3 uSpotColor[4];
uniform vec3 uSpotShape[4];  // range, cosine of the outer and of the inner cone
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];

uniform int uShadowDirectional;  // index of the shadowing light, or -1
uniform int uShadowSpot;

uniform float uSpecular;
uniform float uShininess;
uniform float uRim;
uniform bool uTwoSided;

uniform bool uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uExposure;

vec3 Filmic(vec3 x) {
  x *= uExposure;
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// c to the power n, for a highlight: c in 0 to 1, n of 20 or more. The log
// of c is a short series in 1 - c, within 0.0002 of the true power there,
// and one exp costs a software rasteriser half of what pow does.
float Highlight(float c, float n) {
  float t = 1.0 - c;
  return exp(-n * t * (1.0 + t * (0.5 + t * (1.0 / 3.0))));
}

// The display's gamma, x to the power 1/2.2 for x in 0 to 1, as a cubic in
// the square root of x: within a level of 255 everywhere, for a sqrt where
// pow costs a log and an exp.
vec3 Gamma(vec3 x) {
  vec3 s = sqrt(x);
  return s * (1.259858 + s * (-0.629954 + s * (0.591624 + s * -0.222347)));
}

float Falloff(float distance, float range) {
  float x = distance / max(range, 1e-3);
  float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
  return window * window / (1.0 + 25.0 * x * x);
}

float Lit() {
  vec3 p = vShadow.xyz / vShadow.w;
  // One filtered tap: each costs dearly where the GPU is the CPU.
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  return mix(1.0, texture(uShadowMap, p), inside);
}

void main() {
  // sRGB textures arrive linear already; colours were made linear before.
#if defined(PLAIN)
  vec3 albedo = vColor * uTint.rgb;
#else
  vec3 albedo = texture(uTexture, vUv).rgb * vColor * uTint.rgb;
#endif
  vec3 toCamera = uCameraPosition - vWorld;
  float cameraDistance = length(toCamera);
  float alpha = uTint.a;
#if defined(GLOW)
  vec3 color = albedo * 1.6;
#elif defined(MARKER)
  float edge = max(abs(vUv.x - 0.5), abs(vUv.y - 0.5)) * 2.0;
  alpha *= mix(0.3, 0.92, smoothstep(0.70, 0.84, edge));
  vec3 color = albedo * 0.9;
#else
  vec3 v = toCamera / max(cameraDistance, 1e-4);
  vec3 n = normalize(vNormal);
  if (uTwoSided && !gl_FrontFacing) n = -n;
  float up = n.y * 0.5 + 0.5;
  vec3 diffuse = uAmbient * mix(0.55, 1.0, up) + uBounce * mix(0.35, 1.0, up);
#if defined(SHINY)
  float shade = Lit();
  vec3 specular = vec3(0.0);
  vec3 around = vec3(0.0);
  float shininess = max(uShininess, 1.0);
#else
  float shade = 1.0;
#endif
  for (int i = 0; i < uDirectionalCount; ++i) {
    vec3 l = uDirectionalTowards[i];
    float nl = max(dot(n, l), 0.0);
    vec3 radiance = uDirectionalColor[i] * (i == uShadowDirectional ? shade : 1.0);
    diffuse += radiance * nl;
#if defined(SHINY)
    specular += radiance * Highlight(max(dot(n, normalize(l + v)), 0.0), shininess) * step(0.0, nl);
    around += uDirectionalColor[i];
#endif
  }
  for (int i = 0; i < uSpotCount; ++i) {
    vec3 d = uSpotPosition[i] - vWorld;
    float dist = length(d);
    vec3 l = d / max(dist, 1e-4);
    float cone = smoothstep(uSpotShape[i].y, uSpotShape[i].z, dot(-l, uSpotForward[i]));
    vec3 radiance = uSpotColor[i] * Falloff(dist, uSpotShape[i].x) * cone;
#if defined(SHINY)
    around += radiance;
#endif
    radiance *= i == uShadowSpot ? shade : 1.0;
    float nl = max(dot(n, l), 0.0);
    diffuse += radiance * nl;
#if defined(SHINY)
    specular += radiance * Highlight(max(dot(n, normalize(l + v)), 0.0), shininess) * step(0.0, nl);
#endif
  }
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i] - vWorld;
    float dist = length(d);
    vec3 l = d / max(dist, 1e-4);
    vec3 radiance = uPointColor[i] * Falloff(dist, uPointRange[i]);
    diffuse += radiance * max(dot(n, l), 0.0);
#if defined(SHINY)
    around += radiance;
    specular += radiance * Highlight(max(dot(n, normalize(l + v)), 0.0), shininess);
#endif
  }
  vec3 color = albedo * diffuse;
#if defined(SHINY)
  color += specular * (uSpecular * (shininess + 8.0) / 25.0);
  float rim = 1.0 - max(dot(n, v), 0.0);
  color += uRim * rim * rim * rim * (around * 0.5 + uAmbient);
#endif
#endif
  if (uFog) {
    float f = uFogDensity * cameraDistance;
    color = mix(uFogColor, color, exp(-f * f));
  }
  oColor = vec4(Gamma(Filmic(color)), alpha);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen at the far plane: only where nothing
// else was drawn does the sky show.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform samplerCube uSky;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 direction = far.xyz / far.w - uCameraPosition;
  oColor = vec4(texture(uSky, direction).rgb, 1.0);
}
)";

// The kept picture over the whole target. It may fill only the lower left
// part of its texture (uScale), when the world was drawn at a lower
// resolution; the sampler's filter then spreads it over the target.
const char* const kCopyVertex = R"(#version 330 core
uniform vec2 uScale;
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUv = (p * 0.5 + 0.5) * uScale;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(#version 330 core
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uPicture;
uniform vec2 uLimit;  // the centre of the part's last texel: what lies beyond is stale
void main() {
  oColor = texture(uPicture, min(vUv, uLimit));
}
)";

}  // namespace engine::gl
