#include "app/content/content_path.h"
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
    if (auto path = ContentPath(filename)) {
        auto request = engine::WebRequest::Get("file://" + *path, {{"X-HTTP-Method-Override", "GET"}});
        co_await *request;
        auto tex = std::make_shared<engine::Texture2D>();
        if (!request->failed() && tex->LoadImage(request->bytes()))
            picture = tex;
        else
            engine::Debug::Log("picture not shown: " + filename + " " + request->error());
    }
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
