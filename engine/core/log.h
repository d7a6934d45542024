// The engine log: every diagnostic line of the app goes here. Tests and the automation read it.
#pragma once
#include <string>
#include <vector>

namespace engine {

class Debug {
  public:
    static void Log(const std::string& line);
    static void LogWarning(const std::string& line) { Log("warning: " + line); }
    static void LogError(const std::string& line) { Log("error: " + line); }
    static const std::vector<std::string>& Lines();
    static void Clear();
    // When set, every line is also written to standard error as it is logged.
    static void SetEcho(bool echo);
    static bool Contains(const std::string& fragment);
};

}  // namespace engine
