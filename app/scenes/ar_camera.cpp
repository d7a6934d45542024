/*
 * Creates the tracker camera, the target parent and the loader as separate engine objects, then
 * lays two full-screen views on the canvas, the camera picture first.
 */
#include "app/scenes/ar_camera.h"

#include "app/scenes/ui_builder.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/ar_content_view.h"
#include "engine/ar/camera_view.h"
#include "engine/core/engine.h"

namespace app {

using namespace engine;

DynamicDataSetLoader& BuildARCamera(GameObject& canvas) {
    Engine& eng = Engine::Get();
    GameObject& camera = eng.CreateObject("ARCamera");
    camera.AddComponent<ar::TrackerCamera>().SetEnabled(false);
    GameObject& targets = eng.CreateObject("ARTargetParent");
    auto& loader = eng.CreateObject("DynamicDataSetLoader").AddComponent<DynamicDataSetLoader>();
    // The loader and the content view below hold the same targets object; giving them different
    // ones would leave the view on a parent the loader does not know.
    loader.ARCamera = &camera;
    loader.ARTargetParent = &targets;
    ui::Node(canvas, "ARCameraView", ui::Fill()).AddComponent<ar::CameraView>();
    // Over the camera picture: the content activities put on the targets.
    ui::Node(canvas, "ARContentView", ui::Fill()).AddComponent<ar::ARContentView>().content =
        &targets;
    return loader;
}

}  // namespace app
