/*
 * Walks object trees and hands their enabled meshes to a Rasterizer, composing each object's world
 * matrix from its parent's on the way down. A view builds a fresh rasterizer for each picture,
 * sets its camera and light, then draws either its content tree or the scene's roots. With a
 * target texture, the picture goes into a temporary frame whose pixels are then moved into the
 * texture.
 */
#include "engine/render/view3d.h"

#include <cmath>

namespace engine {
namespace {
void DrawSubtree(Rasterizer& raster, GameObject& obj, const Matrix4x4& parentToWorld) {
    // Returning here also skips the children, so one inactive object hides its whole subtree.
    if (!obj.activeSelf() || obj.IsDestroyed()) return;
    const Transform& t = obj.transform;
    // The parent's matrix stands on the left: local x 1 under an unrotated parent at x 10 with
    // scale 2 lands at 12.
    const Matrix4x4 toWorld =
        parentToWorld * Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
    for (const auto& c : obj.components()) {
        auto* renderer = dynamic_cast<MeshRenderer*>(c.get());
        if (!renderer || !renderer->enabled() || renderer->IsDestroyed()) continue;
        for (const MeshPart& part : renderer->parts)
            if (part.mesh) raster.DrawMesh(*part.mesh, toWorld, part.material);
    }
    for (const auto& child : obj.children()) DrawSubtree(raster, *child, toWorld);
}
}  // namespace

void DrawTree(Rasterizer& raster, GameObject& root, const Matrix4x4& parentToWorld) {
    DrawSubtree(raster, root, parentToWorld);
}

void DrawTree(Rasterizer& raster, GameObject& root) {
    // Inactive parents hide the tree as they hide it everywhere.
    for (GameObject* p = root.parent(); p; p = p->parent())
        if (!p->activeSelf()) return;
    // Starts from the parent's matrix, because DrawSubtree applies the root's own placement
    // itself.
    DrawSubtree(raster, root, root.parent() ? LocalToWorld(*root.parent()) : Matrix4x4{});
}

void DrawAtTargetPose(Rasterizer& raster, GameObject& content, Vec3 targetPosition,
                      Quaternion targetRotation) {
    raster.SetCamera({});
    DrawSubtree(raster, content, Matrix4x4::TRS(targetPosition, targetRotation, {1, 1, 1}));
}

Camera3D View3D::CurrentCamera() const {
    Camera3D c = camera;
    if (cameraObject) {
        c.position = WorldPosition(*cameraObject);
        c.rotation = WorldRotation(*cameraObject);
    }
    return c;
}

RasterStats View3D::DrawInto(Frame& frame, PixelBox viewport) {
    Rasterizer raster(frame, viewport);
    raster.SetCamera(CurrentCamera());
    raster.light = light;
    if (content) {
        DrawTree(raster, *content);
    } else {
        for (GameObject* root : Engine::Get().Roots()) DrawTree(raster, *root);
    }
    return raster.stats();
}

RasterStats View3D::RenderToTexture(Texture2D& texture) {
    Frame frame(texture.width(), texture.height());
    frame.clip = frame.Bounds();
    frame.Clear(Rgba8::From(textureBackground));
    if (backdrop) {
        backdrop->Draw(
            frame, {0, 0, static_cast<float>(frame.width()), static_cast<float>(frame.height())});
        // The backdrop may have narrowed the clip, which would cut the meshes.
        frame.clip = frame.Bounds();
    }
    RasterStats stats = DrawInto(frame, frame.Bounds());
    texture.pixels() = std::move(frame.pixels());
    return stats;
}

void View3D::Draw(Frame& frame, const Rect& screenRect) {
    if (targetTexture) {
        if (targetTexture->width() > 0 && targetTexture->height() > 0)
            RenderToTexture(*targetTexture);
        // Nothing goes on screen in this mode, even when the texture has no size.
        return;
    }
    FrameRect r = FlipToFrame(frame, screenRect);
    PixelBox box = ToPixelBox(r);
    if (box.Empty()) return;
    DrawInto(frame, box);
}

}  // namespace engine
