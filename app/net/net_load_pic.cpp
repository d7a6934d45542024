#include "app/core/content_picture.h"
#include "app/core/sys_value.h"
#include "app/net/net_catalogue.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"

namespace app {

// A missing, refused or undecodable picture leaves the raw image empty (it shows no stale
// picture of another map) and its size unchanged.
engine::Task NetLoadPic::Run(std::string filename, engine::GameObject* myObj, float sizeScale) {
    engine::WeakRef<engine::RawImage> target(myObj ? myObj->GetComponent<engine::RawImage>() : nullptr);
    std::shared_ptr<engine::Texture2D> picture;
    co_await LoadContentPicture(filename, picture);
    if (auto* raw = target.get()) {
        raw->texture = picture;
        if (picture && sizeScale != 0 && picture->height() > 0) {
            float height = 1112.0f * sizeScale;
            float width = height * static_cast<float>(picture->width()) / static_cast<float>(picture->height());
            raw->gameObject().rect.sizeDelta = {width, height};
        }
    }
    engine::Resources::UnloadUnusedAssets();
    engine::Destroy(*this);
}

}  // namespace app
