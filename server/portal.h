// The pages a school's web site would offer next to the API, so the app's built-in links lead
// somewhere on a demo machine: the sign-on portal ("sso"), which checks a pupil's password and
// sends the browser back to the app's deep link with a one-time code, and the store page
// ("store") that the app opens when it is too old.
#pragma once

#include <httplib.h>

#include <string>

#include "server/routes.h"

namespace server {

// `deep_link` is where the portal sends the browser, followed by "?code=" and the code.
void InstallPortal(httplib::Server& http, const RouteContext& context, std::string deep_link);

}  // namespace server
