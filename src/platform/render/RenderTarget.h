#pragma once

namespace zintor {

/// An off-screen image a camera can draw into: 8-bit RGBA colour and a 24-bit depth buffer of a fixed
/// size in pixels. The backend makes its GPU side the first time it is drawn into; read it back with
/// RenderWorld::ReadPixels. Held by std::shared_ptr so a camera and its owner can share it.
class RenderTarget {
public:
    /// Sizes below 1 become 1.
    RenderTarget(int width, int height) : width(width < 1 ? 1 : width), height(height < 1 ? 1 : height) {}

    int Width() const { return width; }
    int Height() const { return height; }

private:
    int width;
    int height;
};

} // namespace zintor
