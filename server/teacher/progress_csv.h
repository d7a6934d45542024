// The progress table as CSV for spreadsheet programs: UTF-8 with a byte-order mark (without one
// they read the Chinese as another encoding), CRLF line ends, one row per pupil and two columns
// per course (its result, and minutes spent).
#pragma once

#include <string>

#include "server/teacher/progress_table.h"

namespace server::teacher {

std::string ProgressCsv(const ProgressTable& table);

// A cell of a spreadsheet: quoted where it holds a comma, a quote or a line break. Text that a
// spreadsheet would run as a formula (starting with = + - @, a tab or a carriage return) gets a
// leading apostrophe, so a pupil's name cannot become a formula.
std::string CsvCell(const std::string& text);

// What a cell shows: "★ 2.5 (3/4)", "95", "A", "4/6"; "" when not started. A ✓ marks done.
std::string CellSummary(const CourseColumn& column, const ProgressCell& cell);

}  // namespace server::teacher
