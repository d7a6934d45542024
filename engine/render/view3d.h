// 3D views: the meshes of a part of the scene seen through a camera, drawn in the interface
// (over the camera picture of the AR view) or into a texture (a render texture, the picture a
// photo is taken from).
#pragma once
#include <memory>

#include "engine/render/rasterizer.h"
#include "engine/render/renderer.h"

namespace engine {

// Draws every enabled MeshRenderer of the active objects under `root` (itself included),
// placed as `parentToWorld` * the root's own placement and down the tree. Objects that are
// inactive, and meshes turned off (a lost target's content), are not drawn.
void DrawTree(Rasterizer& raster, GameObject& root, const Matrix4x4& parentToWorld);
// The same at the root's place in the scene.
void DrawTree(Rasterizer& raster, GameObject& root);

// The seam for the AR view: content drawn at a tracked target's pose, given in the camera's
// space (x right, y up, z away from the camera), as the tracker reports it; the camera is the
// AR camera at the origin.
void DrawAtTargetPose(Rasterizer& raster, GameObject& content, Vec3 targetPosition,
                      Quaternion targetRotation);

// An interface element that shows a 3D view in its rectangle. What is behind it in the
// interface (the camera picture) stays; only the meshes are drawn over it.
class View3D : public CustomDraw {
  public:
    // The camera: this object's world position and rotation (and `camera`'s field of view and
    // clip distances); without one, `camera` as it stands.
    GameObject* cameraObject = nullptr;
    Camera3D camera;
    // What is drawn: this object's tree; without one, every root object of the scene.
    GameObject* content = nullptr;
    Light3D light;
    // When set, the view is drawn into this texture (at the texture's size) instead of on
    // screen, every frame the interface is drawn: a render texture that a RawImage can show.
    std::shared_ptr<Texture2D> targetTexture;
    // Drawn first into a texture the view renders (the camera picture of the AR view), given
    // the texture's whole rectangle.
    CustomDraw* backdrop = nullptr;
    Color textureBackground = Color::Black();

    void Draw(Frame& frame, const Rect& screenRect) override;
    // Into the frame's viewport (frame pixels, y down).
    RasterStats DrawInto(Frame& frame, PixelBox viewport);
    // The whole view into a texture of its own size: backdrop, then the meshes.
    RasterStats RenderToTexture(Texture2D& texture);

  private:
    Camera3D CurrentCamera() const;
};

}  // namespace engine
