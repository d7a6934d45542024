/*
 * Recomputes the picture's size every frame, centred in the parent, so a new texture or a changed
 * parent size is followed without any notification.
 */
#include "app/media/video_fit.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace app {

void VideoFit::LateUpdate() {
    engine::GameObject* parent = gameObject().parent();
    if (!parent) return;
    const engine::Rect box = engine::LayoutRect(*parent);
    const engine::Texture2D* tex = MyPicture ? MyPicture->texture.get() : nullptr;
    // Before the first picture: the usual 16:9.
    const float tw = tex && tex->width() > 0 ? static_cast<float>(tex->width()) : 16;
    const float th = tex && tex->height() > 0 ? static_cast<float>(tex->height()) : 9;
    // The smaller ratio fits both ways: a 1920x1080 texture in a 720x1280 box gives min(0.375,
    // 1.185), so the picture becomes 720x405.
    const float scale = std::min(box.width / tw, box.height / th);
    gameObject().rect.SetFixed({0.5f, 0.5f}, {0, 0}, {tw * scale, th * scale});
}

}  // namespace app
