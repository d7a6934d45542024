// The HTTP face of the school server: the endpoints of the school API under "api/orvela/", the
// media folder under "public/orvela/" and the speech-scoring endpoint "api/ERS".
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>

#include "server/media.h"
#include "server/store.h"

namespace server {

struct RouteContext {
    Store& store;
    const MediaFolder& media;
    int64_t token_lifetime_seconds = 0;
    int64_t sign_on_lifetime_seconds = 0;
    // Where refusals and internal errors are reported; never given a token or password.
    std::function<void(const std::string&)> log;
};

void InstallRoutes(httplib::Server& http, const RouteContext& context);

}  // namespace server
