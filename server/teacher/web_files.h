// The teacher page's files (server/teacher/web), built into the program so that an installed
// server needs no folder of them.
#pragma once

#include <string_view>

namespace server::teacher {

struct WebFile {
    std::string_view name;  // relative to web/, e.g. "pages/progress.js"
    std::string_view bytes;
};

// Every file; the last entry has an empty name.
extern const WebFile kWebFiles[];

}  // namespace server::teacher
