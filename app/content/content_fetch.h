// The on-demand content fetch: how every screen of the main scene gets one content file.
//
// A file is used from the content folder unless it is missing there, or SysValue::UpdateList
// lists it with a size other than the local file's; then it is downloaded from the server's media
// folder first, written by atomic replace, and its UpdateList entry removed. Inside a loader's
// task:
//
//     FetchResult result;
//     co_await FetchContent(file, result);      // `file` a named string, not a temporary
//     if (result != FetchResult::Ready) ...     // refused or given up: do without the file
//     ... read SysValue::locPath + file ...
//
// A failed download (or a failed write, such as a full disk) is tried again after a growing
// wait, and given up after kFetchAttempts tries, with the download hint's failure message shown
// to the pupil. The file's UpdateList entry stays, so the next fetch of it (or the download
// panel) tries again. See docs/content-fetch.md.
#pragma once
#include <string>

#include "engine/task/task.h"

namespace app {

enum class FetchResult {
    Ready,    // the local file is current: it was already, or it has just been downloaded
    Refused,  // the name would leave the content folder; nothing was fetched (logged)
    GaveUp,   // every attempt failed; the message was shown (logged)
};

// Downloads, all told, before giving up.
inline constexpr int kFetchAttempts = 6;
// The wait before attempt n + 1 (from 1): one frame after the first failure, as the request
// life of the app does, then 1, 2, 4 and 8 seconds of game time.
float FetchRetryDelay(int failedAttempts);

// True when the file must be downloaded: missing locally, or listed in UpdateList with a
// different size (the first entry of that name decides). A local file the list does not
// mention is trusted.
bool NeedsDownload(const std::string& file, const std::string& localPath);

// The fetch, as a sub-task of the caller's task (it ends with the caller's owner).
engine::Task FetchContent(std::string file, FetchResult& result);

}  // namespace app
