/*
 * Collects log lines in one process-wide list that grows until Clear, with an optional echo to
 * standard error.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
// Built on first use, so a line logged during another file's static initialisation still finds a
// list.
std::vector<std::string>& Store() {
    static std::vector<std::string> lines;
    return lines;
}
bool g_echo = false;
}  // namespace

void Debug::Log(const std::string& line) {
    Store().push_back(line);
    if (g_echo) std::fprintf(stderr, "[log] %s\n", line.c_str());
}
const std::vector<std::string>& Debug::Lines() {
    return Store();
}
void Debug::Clear() {
    Store().clear();
}
void Debug::SetEcho(bool echo) {
    g_echo = echo;
}
bool Debug::Contains(const std::string& fragment) {
    for (const auto& l : Store())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
