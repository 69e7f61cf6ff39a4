// Telling an OpenGL that runs on the CPU from one that has a GPU behind it, by the renderer's
// name: on a software rasteriser the window's own framebuffer is the cheaper way to draw.
#pragma once

// OpenGL renderer names of software rasterisers (Mesa's llvmpipe, softpipe and swrast, Windows'
// generic GDI implementation, and those that say so); nullptr counts as one.
bool IsSoftwareGlRenderer(const char* name);
