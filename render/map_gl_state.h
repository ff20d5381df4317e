#pragma once

#include <cstdint>

// The fixed GL state of every frame of the map view: alpha test, textures, blending, smooth
// shading, normalised normals and the one directional light (lighting itself stays off; the render
// pass switches it on for stretched terrain). Leaves the modelview matrix at identity, which the
// light's position is transformed by. Needs the map view's context current.
void SetupGLState();

// Viewport over the whole view in device pixels, and a projection of one unit per logical pixel
// with the origin at the top-left corner and y downwards; modelview at identity.
void SetupViewport(int32_t AWidth, int32_t AHeight, double ADevicePixelRatio);
