// The reports: the progress table (also as CSV), a course, a pupil, and a pupil's recordings.
#include <regex>

#include "server/byte_ranges.h"
#include "server/teacher/api_json.h"
#include "server/teacher/progress_csv.h"
#include "server/teacher/refusal.h"
#include "server/teacher/routes.h"

namespace server::teacher {

namespace {

// Returns the day as given, or empty for an open end. The fixed yyyy-mm-dd shape matters because
// days are later compared as text with the results' times; "2024-5-1" would sort wrongly and is
// refused.
std::string DayParam(const httplib::Request& request, const char* name) {
    std::string day = request.get_param_value(name);
    static const std::regex kDay(R"(\d{4}-\d{2}-\d{2})");
    if (!day.empty() && !std::regex_match(day, kDay))
        throw Refusal(400, "bad_field", std::string(name) + ": not a day (yyyy-mm-dd)");
    return day;
}

// Builds the scope shared by the table, its CSV and the course report. The teacher comes from the
// session and not from the request, so the parameters can narrow what is seen but not widen it.
// The class is checked here; the point is only passed on.
Scope ScopeOf(Database& db, const SignedIn& signed_in, const httplib::Request& request) {
    Scope scope{signed_in.teacher, IdParam(request, "class"), IdParam(request, "point"),
                DayParam(request, "from"), DayParam(request, "to")};
    RequireClassInScope(db, scope.teacher, scope.class_id);
    return scope;
}

void Progress(const TeacherContext& context, const httplib::Request& request,
              httplib::Response& response) {
    SignedIn signed_in(context, request);
    // One connection serves both the checks in ScopeOf and the table itself, and is held until the
    // reply is built.
    auto db = context.store.Acquire();
    ReplyJson(response, ToJson(BuildProgressTable(*db, ScopeOf(*db, signed_in, request))));
}

// Takes the same parameters and builds the same table as Progress, so the download and the page
// agree for the same query.
void ProgressAsCsv(const TeacherContext& context, const httplib::Request& request,
                   httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto db = context.store.Acquire();
    std::string csv = ProgressCsv(BuildProgressTable(*db, ScopeOf(*db, signed_in, request)));
    // The table holds pupils' results, so no cache may keep a copy.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Content-Disposition", "attachment; filename=\"progress.csv\"");
    response.set_content(csv, "text/csv; charset=utf-8");
}

void Course(const TeacherContext& context, const httplib::Request& request,
            httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto db = context.store.Acquire();
    ReplyJson(response, ToJson(BuildCourseReport(*db, ScopeOf(*db, signed_in, request),
                                                 IdMatch(request, 1))));
}

void Pupil(const TeacherContext& context, const httplib::Request& request,
           httplib::Response& response) {
    SignedIn signed_in(context, request);
    auto db = context.store.Acquire();
    // Takes no class, point or days: the report covers all of the pupil's results, and
    // BuildPupilReport does the scope check itself.
    ReplyJson(response, ToJson(BuildPupilReport(*db, signed_in.teacher, IdMatch(request, 1))));
}

void Recording(const TeacherContext& context, const httplib::Request& request,
               httplib::Response& response) {
    SignedIn signed_in(context, request);
    // Declared outside the block so that the audio outlives the connection, which is given back
    // before the reply is put together.
    std::optional<std::string> wav;
    {
        auto db = context.store.Acquire();
        wav = RecordingFor(*db, signed_in.teacher, IdMatch(request, 1));
    }
    // The same answer whether the recording is missing or belongs to a pupil out of scope, so a
    // guessed id tells nothing.
    if (!wav) throw Refusal(404, "not_found", "no such recording");
    // Ranges are settled against the full size, so this has to come before the audio is moved into
    // the response.
    if (!SettleRanges(request, response, wav->size()))
        throw Refusal(416, "bad_range", "range outside the recording");
    // The browser may reuse the audio for an hour, but shared caches may not store it.
    response.set_header("Cache-Control", "private, max-age=3600");
    response.set_content(std::move(*wav), "audio/wav");
}

}  // namespace

// Patterns must match the whole path, so "progress" does not also catch "progress.csv".
void InstallReportRoutes(httplib::Server& http, const TeacherContext& context) {
    http.Get("/teacher/api/progress", Guarded(context, Progress));
    http.Get("/teacher/api/progress.csv", Guarded(context, ProgressAsCsv));
    http.Get(R"(/teacher/api/courses/(\d+))", Guarded(context, Course));
    http.Get(R"(/teacher/api/pupils/(\d+))", Guarded(context, Pupil));
    http.Get(R"(/teacher/api/recordings/(\d+))", Guarded(context, Recording));
}

}  // namespace server::teacher
