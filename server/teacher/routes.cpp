/*
 * Puts the session, report and pupil routes and the page's files on one server.
 */
#include "server/teacher/routes.h"

namespace server::teacher {

void InstallTeacherPage(httplib::Server& http, const TeacherContext& context) {
    InstallSessionRoutes(http, context);
    InstallReportRoutes(http, context);
    InstallPupilRoutes(http, context);
    InstallWebFiles(http);
}

}  // namespace server::teacher
