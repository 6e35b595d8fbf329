#pragma once
// Kesh::RendererD3D: the renderer over the render-device layer. It loads
// the render driver, picks the adapter that shows the game window and a
// display mode that suits the window's shape, creates the device, caches
// device state so that redundant calls are skipped, draws batches from the
// shared buffers, letterboxes the picture inside the window, and survives
// device loss by resetting the device and re-creating what lived in its
// default pool.

#include <vector>

#include "geometry/matrix.h"
#include "graphics/renderer.h"
#include "platform/render_device.h"

namespace Kesh {

// One candidate display mode.
struct DisplayModeRecord {
    int width = 0;
    int height = 0;
    int format = -1;  // a device pixel format, -1 for any
    bool portrait = false;
    int adapter = -1;
    int aspectClass = 255;

    // 0 up to 1.5, 1 up to 1.65, 2 up to 1.9 (longer side / shorter),
    // 255 beyond or for an empty side.
    static int aspectClassOf(int width, int height);
    static DisplayModeRecord make(int width, int height, int format, int adapter);
};

// Picks the best of the records for the target; with a desktop record,
// records of another format or orientation are skipped. Returns an index
// into records, -1 when none fits.
int pickBestMode(const std::vector<DisplayModeRecord>& records, const DisplayModeRecord& target,
                 const DisplayModeRecord* desktop);

class RendererD3D : public Renderer {
public:
    explicit RendererD3D(Application* application);
    ~RendererD3D() override;

    int init() override;
    int reinit() override;
    int reservedQuery() override { return 0; }
    void setProjection(float width, float height) override;
    void setBackBufferProjection() override;
    void beginFrame() override;
    bool endFrame() override;
    void present() override;
    int restore() override { return reinit(); }
    bool isDeviceLost() const override { return deviceLost; }
    bool checkDeviceLost() override;
    void setDeviceLost(bool lost) override { deviceLost = lost; }
    void setBlendMode(int mode) override;
    void setAlphaBlendEnabled(bool on) override;
    void setRenderTarget(const std::shared_ptr<RenderTarget>& target) override;
    void setTexture(const std::shared_ptr<ImageData>& texture) override;
    void clear(const Color& color, int flags) override;
    void drawBatch(const RenderBatch& batch) override;
    std::shared_ptr<ImageData> createTexture(const utf8string& name, int accessMode, int width, int height, int format,
                                             bool clear, bool registerIt) override;
    std::shared_ptr<ImageData> createRenderTargetTexture(const utf8string& name, int width, int height, int format,
                                                         bool clear, bool registerIt) override;
    std::shared_ptr<ImageData> createImageDataOver(const utf8string& name, int width, int height,
                                                   Platform::ZeroedMemory& pixels) override;
    std::shared_ptr<ImageData> getBackBufferImage() override;
    void evictManagedResources() override;
    void updateCursor() override;
    virtual void updateBackBufferProjection();

    // The device pixel format of an engine format.
    static Platform::PixelFormat deviceFormat(int format);
    // The projection that maps target pixels to clip space, with the
    // half-pixel shift that lines texels up with pixels.
    static Platform::Matrix4 makeProjection(float width, float height, float dx, float dy);

    const std::shared_ptr<Platform::RenderDevice>& getDevice() const { return device; }
    bool hasHardwareTransform() const { return caps.hardwareTransformAndLighting; }
    const DisplayModeRecord& getChosenMode() const { return chosenMode; }
    const Platform::PresentParameters& getPresentParameters() const { return presentParameters; }
    float getOffsetX() const { return offsetX; }
    float getOffsetY() const { return offsetY; }
    const Platform::Matrix4& getProjection() const { return projection; }
    int getStageMode() const { return stageMode; }

private:
    // Adapter and mode choice; 0 or an error code (7 to 11).
    int chooseAdapterAndMode();
    // 0, or 3 when there is no window to present in.
    int fillPresentParameters();
    void setDefaultRenderStates();
    void createDeviceObjects();
    void releaseDeviceObjects();
    int backBufferWidth() const;
    int backBufferHeight() const;

    std::shared_ptr<Platform::RenderDriver> library;
    std::shared_ptr<Platform::RenderSystem> direct3d;
    std::shared_ptr<Platform::RenderDevice> device;
    Platform::PresentParameters presentParameters;
    Platform::DeviceCaps caps;
    DisplayModeRecord chosenMode;
    float offsetX = 0, offsetY = 0;
    float scaleX = 1, scaleY = 1;
    Platform::Matrix4 projection;
    Platform::Matrix4 identity;
    bool deviceLost = false;
    int srcBlend = 5, destBlend = 6;
    int alphaBlendOp = 5;
    bool separateAlphaOn = false;
    int stageMode = 0;
    bool alphaBlendOn = true;
};

}  // namespace Kesh
