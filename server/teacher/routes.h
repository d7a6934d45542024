// The teacher page under /teacher/: its files, and its JSON API under /teacher/api/.
#pragma once

#include <httplib.h>

#include "server/teacher/http.h"

namespace server::teacher {

void InstallTeacherPage(httplib::Server& http, const TeacherContext& context);

// The parts, one file each.
void InstallSessionRoutes(httplib::Server& http, const TeacherContext& context);
void InstallReportRoutes(httplib::Server& http, const TeacherContext& context);
void InstallPupilRoutes(httplib::Server& http, const TeacherContext& context);
void InstallWebFiles(httplib::Server& http);

// The security headers of every page this server serves (the sign-on and store pages too).
void SetPageHeaders(httplib::Response& response);

}  // namespace server::teacher
