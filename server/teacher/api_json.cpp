/*
 * Turns the progress table, the course report and the pupil report into JSON objects for the
 * page's scripts. The report overloads fill their arrays first, reuse the single-course and
 * single-pupil overloads for the nested parts, and assemble the outer object last. Values that can
 * be absent go out as null, so a script can tell no score from a score of 0. Table cells also
 * carry the text made by CellSummary, so page and CSV show the same result.
 */
#include "server/teacher/api_json.h"

#include "server/teacher/progress_csv.h"

namespace server::teacher {

namespace {

// Both branches are spelled out as json because the two sides of ?: need one type. An empty
// optional gives null, an optional holding 0 gives 0.
template <typename T>
nlohmann::json OrNull(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// cell.share is not sent; scripts get only the band taken from it.
nlohmann::json CellJson(const CourseColumn& column, const ProgressCell& cell) {
    return {{"started", cell.started},
            {"done", cell.done},
            {"items_done", cell.items_done},
            {"items", cell.items},
            {"stars", OrNull(cell.stars)},
            {"points", OrNull(cell.points)},
            {"grade", cell.grade},
            {"band", cell.band},
            {"seconds", cell.seconds},
            {"last_time", cell.last_time},
            {"summary", CellSummary(column, cell)}};
}

}  // namespace

nlohmann::json ToJson(const CourseColumn& column) {
    return {{"id", column.id},
            {"type", column.type},
            {"title", column.title},
            {"point_id", column.point_id},
            {"point", column.point_title},
            {"map", column.map_title}};
}

nlohmann::json ToJson(const PupilRef& pupil) {
    return {{"id", pupil.id},
            {"account", pupil.account},
            {"name", pupil.name},
            {"class", pupil.class_name},
            {"suspended", pupil.suspended}};
}

nlohmann::json ToJson(const ProgressTable& table) {
    // A default json is null, so without array() a table with no pupils would send null instead of
    // [].
    nlohmann::json columns = nlohmann::json::array(), rows = nlohmann::json::array();
    for (const auto& column : table.columns) columns.push_back(ToJson(column));
    for (const auto& row : table.rows) {
        nlohmann::json cells = nlohmann::json::array();
        // Cells pair with columns by index, so a row must not hold more cells than there are
        // columns. BuildProgressTable keeps this by pushing one cell per column, in column order.
        for (size_t i = 0; i < row.cells.size(); ++i)
            cells.push_back(CellJson(table.columns[i], row.cells[i]));
        nlohmann::json pupil = ToJson(row.pupil);
        pupil["cells"] = std::move(cells);
        rows.push_back(std::move(pupil));
    }
    return {{"courses", columns}, {"pupils", rows}};
}

nlohmann::json ToJson(const CourseReport& report) {
    nlohmann::json items = nlohmann::json::array(), mistakes = nlohmann::json::array();
    // A negative mean_score marks an item without a score and becomes null, while a true mean of 0
    // stays 0.
    for (const auto& item : report.items)
        items.push_back({{"id", item.id},
                         {"title", item.title},
                         {"pupils", item.pupils},
                         {"right", item.right},
                         {"wrong", item.wrong},
                         {"mean_score", item.mean_score < 0 ? nlohmann::json(nullptr)
                                                            : nlohmann::json(item.mean_score)}});
    for (const auto& mistake : report.mistakes)
        mistakes.push_back({{"kind", mistake.kind}, {"count", mistake.count}});
    return {{"course", ToJson(report.course)},
            {"pupils_in_scope", report.pupils_in_scope},
            {"runs", report.runs},
            {"items", items},
            {"mistakes", mistakes}};
}

nlohmann::json ToJson(const PupilReport& report) {
    nlohmann::json results = nlohmann::json::array();
    // The recording is sent as a relative path, so id 12 gives api/recordings/12.
    for (const auto& line : report.results)
        results.push_back(
            {{"time", line.time},
             {"kind", line.kind},
             {"course_id", line.course_id},
             {"course", line.course_title},
             {"point", line.point_title},
             {"item", line.item},
             {"score", OrNull(line.score)},
             {"stars", OrNull(line.stars)},
             {"grade", line.grade},
             {"points", OrNull(line.points)},
             {"seconds", OrNull(line.seconds)},
             {"recording", line.recording_id ? nlohmann::json("api/recordings/" +
                                                              std::to_string(*line.recording_id))
                                             : nlohmann::json(nullptr)}});
    return {{"pupil", ToJson(report.pupil)}, {"results", results}};
}

}  // namespace server::teacher
