// Fixes the device's local date and time that results are stamped with.
#pragma once
#include <ctime>

#include "engine/app/application.h"

namespace apptest {

inline void FixLocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    engine::Application::State().fixedLocalTime = t;
}

}  // namespace apptest
