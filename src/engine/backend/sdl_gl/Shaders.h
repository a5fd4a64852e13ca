#pragma once

// GLSL 3.30 sources of the scene renderer's programs.
namespace engine::gl {

// The lit pair has no version line: each variant prepends its own with its
// defines (SHINY for shadows, highlights and rim, GLOW, MARKER, PLAIN for
// matte without a texture; none for matte).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Copies a picture onto the target: pixel for pixel, or stretched from a
// part of it.
extern const char* const kCopyVertex;
extern const char* const kCopyFragment;

}  // namespace engine::gl
