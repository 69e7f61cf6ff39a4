// Telling a software rasteriser from a GPU by the OpenGL renderer's name.
#include "hosts/sdl/gpu_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(SoftwareGl, RasterisersWithoutAGpuAreRecognised) {
  EXPECT_TRUE(IsSoftwareGlRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(IsSoftwareGlRenderer("softpipe"));
  EXPECT_TRUE(IsSoftwareGlRenderer("Mesa X11 swrast"));
  EXPECT_TRUE(IsSoftwareGlRenderer("Software Rasterizer"));
  EXPECT_TRUE(IsSoftwareGlRenderer("GDI Generic"));
  // Without a name to go by, the answer must be software.
  EXPECT_TRUE(IsSoftwareGlRenderer(nullptr));
  EXPECT_FALSE(IsSoftwareGlRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  // This name carries the same "LLVM 15.0.6" as the llvmpipe one above and still belongs to a GPU,
  // so a match on LLVM alone would fail here.
  EXPECT_FALSE(IsSoftwareGlRenderer("AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49)"));
  EXPECT_FALSE(IsSoftwareGlRenderer("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
}

}  // namespace
