/*
 * Builds two root objects outside any canvas, each with a picture plane as its child. The video
 * plane takes its texture from the player's scrMedia here, so that must be set beforehand.
 */
#include "app/scenes/ar_holders.h"

#include "app/media/video_root.h"
#include "engine/assets/mesh.h"
#include "engine/core/engine.h"
#include "engine/video/video_player.h"

namespace app {

using namespace engine;

ARHolders BuildARHolders(VideoRoot& video) {
    Engine& eng = Engine::Get();
    GameObject& videoRoot = eng.CreateObject("ARVideoRoot");
    GameObject& surface = videoRoot.AddChild("ARVideoSurface");
    AddPicturePlane(surface, video.scrMedia->texture());
    // A 16:9 picture 200 mm wide, the size of the demo's printed cards.
    surface.transform.localScale = {20, 1, 11.25f};
    surface.SetActive(false);
    GameObject& imageRoot = eng.CreateObject("ARImageRoot");
    GameObject& image = imageRoot.AddChild("ARImage");
    // Only the plane is switched off; the image object stays active, unlike the video surface.
    AddPicturePlane(image, nullptr).SetEnabled(false);
    return {&videoRoot, &imageRoot, &image};
}

}  // namespace app
