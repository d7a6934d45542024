#include "app/content/content_fetch.h"

#include <algorithm>
#include <filesystem>

#include "app/content/file_download.h"
#include "app/core/content_path.h"
#include "app/core/sys_value.h"
#include "app/core/widgets.h"
#include "app/net/net_offline.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

namespace {

// A package of tens of megabytes over a slow phone connection still fits; a server that stops
// answering is given up on instead of holding the hint up for ever.
constexpr double kFetchTimeoutSeconds = 120;

// A file that neither list names (a question's media named by its course) may bring this much.
constexpr int64_t kUnlistedFetchBytes = int64_t{256} << 20;

// The size the content lists give the file: the stale-file list first, then the whole list.
int64_t ListedSize(const std::string& file) {
    for (const auto* list : {&SysValue::UpdateList, &SysValue::Myfile}) {
        if (!*list) continue;
        for (const auto& entry : (*list)->data)
            if (entry.file == file) return entry.byte_size;
    }
    return kUnlistedFetchBytes;
}

// Does nothing when there is no list or the name is not in it, so a file that was merely missing
// locally needs no special case.
void ForgetUpdate(const std::string& file) {
    if (!SysValue::UpdateList) return;
    auto& data = SysValue::UpdateList->data;
    auto it = std::find_if(data.begin(), data.end(), [&](const auto& e) { return e.file == file; });
    if (it != data.end()) data.erase(it);
}

// One download into the content folder; false when it failed or could not be written.
bool Store(const engine::WebRequest& request, const std::string& file, const std::string& path) {
    if (request.failed()) {
        engine::Debug::LogWarning("could not fetch " + file + ": " +
                                  (request.error().empty()
                                       ? "HTTP " + std::to_string(request.responseCode())
                                       : request.error()));
        return false;
    }
    const auto& bytes = request.bytes();
    if (!ReplaceFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        engine::Debug::LogWarning("could not write " + file + " into the content folder");
        return false;
    }
    return true;
}

}  // namespace

float FetchRetryDelay(int failedAttempts) {
    if (failedAttempts <= 1) return 0;  // the next frame
    // The cap on the shift holds the wait at 8 seconds: 3 failures give 1 << 1 = 2, and 9 failures
    // would still give 1 << 3 = 8.
    return static_cast<float>(1 << std::min(failedAttempts - 2, 3));
}

bool NeedsDownload(const std::string& file, const std::string& localPath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(localPath, ec)) return true;
    const auto length = std::filesystem::file_size(localPath, ec);
    // A size that cannot be read counts as a missing file.
    if (ec) return true;
    if (!SysValue::UpdateList) return false;
    for (const auto& entry : SysValue::UpdateList->data)
        if (entry.file == file && entry.byte_size != static_cast<int64_t>(length)) return true;
    return false;
}

engine::Task FetchContent(std::string file, FetchResult& result) {
    const auto path = ContentPath(file);
    if (!path) {
        result = FetchResult::Refused;
        co_return;
    }
    if (!NeedsDownload(file, *path)) {
        result = FetchResult::Ready;
        co_return;
    }
    if (auto* offline = NetOffline::Find(); offline && offline->isOffline) {
        // Nothing to try: the pupil is told at once that this needs the network.
        engine::Debug::LogWarning("offline: " + file + " is not on the device");
        offline->NeedsNetwork();
        result = FetchResult::GaveUp;
        co_return;
    }
    const std::string url = MediaFileUrl(file);
    const size_t cap = DownloadCap(ListedSize(file));  // as the download panel's
    for (int attempt = 1;; ++attempt) {
        auto request = engine::WebRequest::Get(url);
        request->SetTimeout(kFetchTimeoutSeconds);
        request->SetMaxBytes(cap);
        co_await request;
        if (Store(*request, file, *path)) {
            ForgetUpdate(file);
            result = FetchResult::Ready;
            co_return;
        }
        request.reset();
        if (attempt >= kFetchAttempts) break;
        if (const float delay = FetchRetryDelay(attempt); delay > 0)
            co_await engine::WaitForSeconds(delay);
        else
            co_await engine::WaitNextFrame{};
    }
    engine::Debug::LogWarning("gave up fetching " + file + " after " +
                              std::to_string(kFetchAttempts) + " attempts");
    DownLoadHint::ShowFailure();
    result = FetchResult::GaveUp;
}

}  // namespace app
