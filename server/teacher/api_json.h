// The teacher page's reports as the JSON its scripts read.
#pragma once

#include <nlohmann/json.hpp>

#include "server/teacher/course_report.h"
#include "server/teacher/progress_table.h"
#include "server/teacher/pupil_report.h"

namespace server::teacher {

nlohmann::json ToJson(const ProgressTable& table);
nlohmann::json ToJson(const CourseReport& report);
nlohmann::json ToJson(const PupilReport& report);
nlohmann::json ToJson(const PupilRef& pupil);
nlohmann::json ToJson(const CourseColumn& column);

}  // namespace server::teacher
