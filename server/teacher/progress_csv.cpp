/*
 * Renders the progress table as CSV text and supplies the short cell texts that the JSON uses too.
 * ProgressCsv writes a header and then one line per pupil, sending every field through CsvCell.
 * Header and rows must add their columns in the same order, three for the pupil and two per
 * course.
 */
#include "server/teacher/progress_csv.h"

#include <cmath>
#include <cstdio>

#include "server/roster.h"

namespace server::teacher {

namespace {

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Fraction(const ProgressCell& cell) {
    return std::to_string(cell.items_done) + "/" + std::to_string(cell.items);
}

}  // namespace

std::string CsvCell(const std::string& text) {
    std::string cell = text;
    // The first character is tested before CsvField runs, because a quoted field would start with
    // the quote instead. A name such as =A1 becomes '=A1.
    if (!cell.empty() && std::string("=+-@\t\r").find(cell[0]) != std::string::npos)
        cell = "'" + cell;
    return CsvField(cell);
}

std::string CellSummary(const CourseColumn& column, const ProgressCell& cell) {
    if (!cell.started) return "";
    std::string text;
    switch (column.type) {
        case 1:
            text = "\u2605 " + OneDecimal(cell.stars.value_or(0)) + " (" + Fraction(cell) + ")";
            break;
        case 3:
            text = std::to_string(cell.points.value_or(0));
            break;
        case 4:
            text = cell.grade;
            break;
        // Types 2 and 5 show only the count, such as 4/6.
        default:
            text = Fraction(cell);
    }
    return cell.done ? text + " \u2713" : text;
}

std::string ProgressCsv(const ProgressTable& table) {
    std::string csv = "\xEF\xBB\xBF";
    auto line = [&](const std::vector<std::string>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) csv += (i ? "," : "") + CsvCell(cells[i]);
        csv += "\r\n";
    };
    std::vector<std::string> head = {"class", "account", "name"};
    for (const auto& column : table.columns) {
        std::string title = column.map_title + " / " + column.point_title + " / " + column.title;
        head.push_back(title);
        head.push_back(title + " (min)");
    }
    line(head);
    for (const auto& row : table.rows) {
        std::vector<std::string> cells = {row.pupil.class_name, row.pupil.account, row.pupil.name};
        for (size_t i = 0; i < table.columns.size(); ++i) {
            cells.push_back(CellSummary(table.columns[i], row.cells[i]));
            // seconds is a double, so 90 seconds give 1.5 minutes.
            cells.push_back(OneDecimal(row.cells[i].seconds / 60));
        }
        line(cells);
    }
    return csv;
}

}  // namespace server::teacher
