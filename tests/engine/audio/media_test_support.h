// Shared by the audio and asset tests: the committed media fixtures and temporary folders.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace media_test {

// Starts from this header's own path as the compiler was given it, so fixtures resolve to
// tests/fixtures/media whatever the working directory, provided that path is absolute.
inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "../../fixtures/media" / name;
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty, and this reports it. The check does not stop
    // the test, so the caller goes on with an empty vector.
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir() {
        static int made = 0;
        // The process id keeps test programs that run side by side apart, and the counter does so
        // for objects within one. A folder left by an earlier process with the same id is cleared
        // first.
        path_ = std::filesystem::temp_directory_path() /
                ("sorvanta-media-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Log lines added since construction.
class LogWatch {
  public:
    LogWatch() : start_(engine::Debug::Lines().size()) {}
    bool Saw(const std::string& fragment) const {
        const auto& lines = engine::Debug::Lines();
        for (size_t i = start_; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos) return true;
        return false;
    }
    // Relies on the log not shrinking while the watch lives: the subtraction is unsigned and would
    // wrap to a huge count.
    size_t Count() const { return engine::Debug::Lines().size() - start_; }

  private:
    size_t start_;
};

}  // namespace media_test
