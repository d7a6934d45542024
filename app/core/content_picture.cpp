/*
 * Loads one content file through a web request and decodes it into a texture, handed to the caller
 * only once both steps succeed.
 */
#include "app/core/content_picture.h"

#include "app/core/content_path.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

engine::Task LoadContentPicture(std::string file, std::shared_ptr<engine::Texture2D>& picture) {
    // Emptied before the wait, so it does not hold the previous texture while this one loads.
    picture.reset();
    const auto path = ContentPath(file);
    if (!path) co_return;
    auto request = engine::WebRequest::Get("file://" + *path, {{"X-HTTP-Method-Override", "GET"}});
    co_await *request;
    auto texture = std::make_shared<engine::Texture2D>();
    if (!request->failed() && texture->LoadImage(request->bytes())) {
        texture->name = file;
        picture = std::move(texture);
    } else {
        engine::Debug::Log("picture not shown: " + file + " " + request->error());
    }
}

}  // namespace app
