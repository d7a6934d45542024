// How far this process's resident memory rose above where it stood when the watch began.
//
// The kernel's high-water mark (VmHWM) is reset to the present size when the watch begins
// (writing 5 to /proc/self/clear_refs), so what the process used earlier does not hide what
// the watched work used. Threads of other work in the process count as well: watch one thing
// at a time.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

class PeakMemoryWatch {
  public:
    PeakMemoryWatch() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = Field("VmRSS:");
    }
    // Bytes above the starting size at the highest point since.
    int64_t GrowthBytes() const { return (Field("VmHWM:") - start_) * 1024; }

  private:
    // A "kB" field of /proc/self/status.
    static int64_t Field(const std::string& name) {
        std::ifstream status("/proc/self/status");
        for (std::string key; status >> key;) {
            int64_t kilobytes = 0;
            if (key == name && status >> kilobytes) return kilobytes;
        }
        return 0;
    }
    int64_t start_ = 0;
};

}  // namespace testsupport
