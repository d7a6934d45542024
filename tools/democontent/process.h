#pragma once
// Runs the command-line encoders (espeak-ng, lame, ffmpeg) directly, never through a shell, with
// bytes fed to standard input and standard output collected.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace democontent {

// Raised when a needed command is missing or fails; the message says what to install or what
// the command printed.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Full path of an executable found on PATH.
std::optional<std::string> findExecutable(const std::string& name);

struct CommandResult {
    int exitCode = -1;
    std::vector<uint8_t> output;
    std::string errors;
};
CommandResult runCommand(const std::vector<std::string>& argv, const std::vector<uint8_t>& input);

// Runs the command and returns its output; throws ToolError when it fails or gives no output.
std::vector<uint8_t> runOrThrow(const std::vector<std::string>& argv,
                                const std::vector<uint8_t>& input = {});

// Throws a ToolError naming the Debian package when the executable is not on PATH.
void requireExecutable(const std::string& name, const std::string& package);

}  // namespace democontent
