// Reading query rows into API records by name: a column named like a record's member (its JSON
// key) fills that member, so a query states the mapping once, in its SELECT list
// ("SELECT id AS question_id, ..."). Lists and nested records are left for their own queries.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "api/record_fields.h"
#include "server/db.h"

namespace server {

template <class Record>
void ReadRow(const Statement& row, Record& record) {
    api::fields::VisitFields(record, [&](const char* name, auto& member) {
        int column = row.ColumnIndex(name);
        if (column < 0) return;
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, std::string>)
            member = row.Text(column);
        else if constexpr (std::is_same_v<T, bool>)
            member = row.Int(column) != 0;
        else if constexpr (std::is_integral_v<T>)
            member = static_cast<T>(row.Int(column));
        else if constexpr (std::is_floating_point_v<T>)
            member = static_cast<T>(row.Real(column));
    });
}

// Every row of the query as a record.
template <class Record, typename... Args>
std::vector<Record> ReadRows(Database& db, const char* sql, const Args&... args) {
    std::vector<Record> records;
    auto query = db.Prepare(sql);
    query.Bind(args...);
    while (query.Step()) ReadRow(query, records.emplace_back());
    return records;
}

}  // namespace server
