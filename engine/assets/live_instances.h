// Counts the live instances of an asset type, so tests can see what the engine has freed.
#pragma once
#include <atomic>

namespace engine {

// Held as a member by an asset class; every construction, copy included, counts until destroyed.
// Atomic because decoders may build assets on their own threads before handing them over.
template <typename Owner>
class LiveInstances {
  public:
    LiveInstances() noexcept { ++count_; }
    LiveInstances(const LiveInstances&) noexcept { ++count_; }
    LiveInstances& operator=(const LiveInstances&) noexcept { return *this; }
    ~LiveInstances() { --count_; }
    static int Count() noexcept { return count_.load(); }

  private:
    static inline std::atomic<int> count_{0};
};

}  // namespace engine
