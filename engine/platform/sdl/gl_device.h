#pragma once
// The OpenGL render device of the SDL backend (OpenGL 2.1, fixed function,
// as Mesa's software drivers run it). It keeps the conventions of
// render_device.h: textures and surfaces hold their pixels in memory too,
// render targets are framebuffer objects whose contents can be read back,
// and the half-pixel shift that the renderer builds into its projection for
// the Direct3D pixel centres is undone here, so pictures are neither moved
// nor blurred by half a pixel. OpenGL devices are never lost.

#include <memory>

#include "platform/render_device.h"

namespace Kesh::Platform {

class SdlBackend;

namespace GlDevice {

// The render driver drawing into the backend's main window; null when no
// OpenGL context can be made there.
std::shared_ptr<RenderDriver> loadDriver(SdlBackend& backend);

// Draw calls made through OpenGL since the last reset of the counter.
uint64_t drawCallCount();
void resetDrawCallCount();

}  // namespace GlDevice
}  // namespace Kesh::Platform
