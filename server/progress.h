// Learning records and panorama stage records, computed from the results stored for the pupil.
// What counts as an item and as completed, per kind of course:
//   1 dictionary     items: words;      completed: a word spoken for at least one star
//   2 AR multimedia  items: targets;    completed: a target recognised
//   3 matching game  items: questions;  completed: the best run's matched pairs
//   4 mission        items: stages;     completed: all of them once a run has been finished
//   5 panorama       items: dialogue, info-card and question pins; completed: finished pins
#pragma once

#include <cstdint>

#include "api/records.h"
#include "server/accounts.h"
#include "server/db.h"

namespace server {

api::AllRecord AllRecords(Database& db, const Pupil& pupil);
api::OneRecord PointRecords(Database& db, const Pupil& pupil, int64_t point_id);
api::StageRecord StageRecords(Database& db, const Pupil& pupil, int64_t course_id);

}  // namespace server
