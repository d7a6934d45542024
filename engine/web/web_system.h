// The engine's web-request service: drives libcurl's multi interface from the frame.
//
// All of it runs on the main thread: Poll (frame step 3) starts requests created since the last
// Poll, moves transfers on without blocking, reads queued "file://" requests and marks every
// finished request done, logging each failure (the url without its query string, and the
// error; never a body or a form). A transfer that finished on the wire between two Polls is
// not done until the next Poll. Obtained with Engine::Get().Service<WebSystem>().
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class WebRequest;

class WebSystem : public FrameService {
  public:
    WebSystem();
    ~WebSystem() override;
    WebSystem(const WebSystem&) = delete;
    WebSystem& operator=(const WebSystem&) = delete;

    void Poll() override;
    // True while an HTTP request is waiting to start or under way on the wire. (Queued file
    // reads are not: the next Poll completes them without waiting.)
    bool Busy() const override;
    // Moves transfers on, blocking until none is under way any more or maxSeconds of wall
    // time have passed. What finished is still seen only at the next Poll.
    void WaitForProgress(double maxSeconds) override;

    // Requests created and not yet seen done (HTTP and file reads).
    size_t PendingCount() const { return requests_.size(); }

    // A transfer that neither receives nor sends a byte for this long fails (a reply that stops
    // half-way would otherwise be waited on for ever). Tests shorten it.
    double stallSeconds = 30.0;
    // A reply that has begun must bring at least this many bytes a second, counted over each
    // stallSeconds from its first byte, or it fails: one that drips a byte now and then would
    // otherwise be waited on for ever, every byte restarting the stall time.
    double minimumReplyRate = 512.0;

  private:
    friend class WebRequest;
    void Add(WebRequest& request);
    void Remove(WebRequest& request);
    void Drive();
    void StartQueued();
    void CollectFinished();
    void EndStalled();
    int MillisecondsToNextStall() const;
    void ReadQueuedFiles();
    void Publish();

    void* multi_ = nullptr;              // CURLM*
    std::vector<WebRequest*> requests_;  // not yet done, in creation order
};

}  // namespace engine
