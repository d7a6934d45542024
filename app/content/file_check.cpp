#include "app/content/file_check.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "api/records_json.h"
#include "app/core/content_path.h"
#include "app/core/lang_zh.h"
#include "app/core/scene_names.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_offline.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

namespace {

// "1.2.3" becomes 123. The whole text must be digits once the dots are gone: "1.2b", an empty text
// and a number too large for 64 bits all give nothing.
std::optional<int64_t> VersionNumber(std::string text) {
    std::erase(text, '.');
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The file is there with exactly the listed size; its content is not looked at.
bool IsCurrent(const std::string& path, int64_t byteSize) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && static_cast<int64_t>(size) == byteSize;
}

bool IsSuccess(const auto& record) {
    return record && record->result == "success";
}

}  // namespace

bool FileCheck::IsOlder(const std::string& installed, const std::string& newest) {
    if (installed == newest) return false;
    const auto mine = VersionNumber(installed);
    const auto theirs = VersionNumber(newest);
    if (!mine || !theirs) {
        engine::Debug::LogWarning("app versions \"" + installed + "\" and \"" + newest +
                                  "\" do not compare; no update asked for");
        return false;
    }
    return *mine < *theirs;
}

void FileCheck::GetFileList() {
    if (MyNet) MyNet->GetFileList(this);
}

void FileCheck::GetFileListSuccess() {
    ++replies_;
    SetActive(FileCheckRoot, true);
    ShowMessage(SysValue::Pick("載入中...", LangZh::Texts().ScriptFileCheckLoading));
    CheckUpdate();
}

void FileCheck::CheckUpdate() {
    const api::FileList& list = SysValue::Myfile ? *SysValue::Myfile : api::FileList{};
    if (IsOlder(engine::Application::version(), list.app_version)) {
        // Only the prompt's button leads on from here: to the store page.
        movedOn_ = true;
        SetActive(UpdateHint, true);
        return;
    }
    UpdateSize = BuildUpdateList(list);
    GetOtherData();
    SetBar(1);
}

int64_t FileCheck::BuildUpdateList(const api::FileList& list) {
    SysValue::UpdateList = api::FileList{};
    int64_t size = 0;
    for (const auto& entry : list.data) {
        const auto path = ContentPath(entry.file);  // a name outside the folder is never listed
        if (!path) continue;
        if (!IsSaneByteSize(entry.byte_size)) {
            engine::Debug::LogWarning("refused a content entry of " +
                                      std::to_string(entry.byte_size) + " bytes: " + entry.file);
            continue;
        }
        if (IsCurrent(*path, entry.byte_size)) continue;
        SysValue::UpdateList->data.push_back(entry);
        size = AddByteSize(size, entry.byte_size);
    }
    return size;
}

void FileCheck::GetFileListOrStartOffline() {
    GetFileList();
    StartTask(WatchForOffline());
}

// Every reply of the check puts the deadline off again: only a server that says nothing for
// kOfflineStartSeconds (or a device without a network) leads to the offline start.
engine::Task FileCheck::WatchForOffline() {
    float quietSince = engine::Time::time();
    int seen = replies_;
    while (!movedOn_) {
        co_await engine::WaitNextFrame{};
        if (movedOn_) co_return;
        if (replies_ != seen) {
            seen = replies_;
            quietSince = engine::Time::time();
        }
        const bool noNetwork = engine::Application::internetReachability() ==
                               engine::NetworkReachability::NotReachable;
        if (!noNetwork && engine::Time::time() - quietSince < kOfflineStartSeconds) continue;
        // Without the pupil's lists and content the check waits on, as it always has.
        if (!StartOffline()) engine::Debug::Log("no offline start: no kept lists or content");
        co_return;
    }
}

bool FileCheck::StartOffline() {
    auto* offline = MyNet ? NetOffline::Of(MyNet->gameObject()) : nullptr;
    if (!offline) return false;
    auto kept = [offline]<typename R>(const char* list, std::optional<R>& into) {
        const auto reply = offline->KeptList(list);
        auto record = reply ? api::ParseRecord<R>(*reply) : std::nullopt;
        if (!IsSuccess(record)) return false;
        into = std::move(record);
        return true;
    };
    std::optional<api::FileList> files;
    std::optional<api::NewsList> news;
    std::optional<api::ExtList> ext;
    std::optional<api::MapList> maps;
    if (!kept("files", files) || !kept("news", news) || !kept("ext", ext) || !kept("maps", maps))
        return false;
    const auto onDevice = std::count_if(files->data.begin(), files->data.end(), [](const auto& e) {
        const auto path = ContentPath(e.file);
        return path && IsCurrent(*path, e.byte_size);
    });
    if (onDevice == 0) return false;
    movedOn_ = true;
    SysValue::Myfile = std::move(files);
    SysValue::Mynews = std::move(news);
    SysValue::Myext = std::move(ext);
    SysValue::Mymap = std::move(maps);
    UpdateSize = BuildUpdateList(*SysValue::Myfile);
    offline->GoOffline();
    engine::Engine::Get().LoadScene(kMainScene);
    return true;
}

void FileCheck::CallAPPUpdate() {
    engine::Application::OpenURL(AppSettings::Current().storeLink);
}

void FileCheck::DoUpdate() {
    // Whole megabytes, rounded down: 5767168 bytes, which is 5.5 MB, shows as 5MB.
    ShowMessage(
        SysValue::Pick("正在下載更新資料\r\n檔案大小：", LangZh::Texts().ScriptFileCheckDownload) +
        std::to_string(UpdateSize / 1048576) + "MB");
    SetActive(FileCheckBtn, false);
    SetActive(FileCheckDownloading, true);
    LoadFiles();
}

void FileCheck::FilesLoaded() {
    SetActive(FileCheckDownloading, false);
    if (!unwritten().empty()) {
        // Not on to the main scene as if updated: what was written stays, what was not stays
        // listed, and the confirm button tries it again.
        SysValue::UpdateList = api::FileList{};
        SysValue::UpdateList->data = unwritten();
        SumPending();
        ShowMessage(FileDownLoad::WriteFailureText());
        SetActive(FileCheckBtn, true);
        return;
    }
    SetBar(1);
    GetOtherData();
}

void FileCheck::GetOtherData() {
    ShowMessage(SysValue::Pick("取得課程資訊中...", LangZh::Texts().ScriptFileCheckLesson));
    if (!MyNet) return;
    // Added to, not set, since a round may still be unanswered when FilesLoaded starts another:
    // two overlapping rounds make 6, and only the sixth reply may open the scene. Raised before
    // the requests go out, so that no reply can be counted too early.
    otherDataPending_ += 3;
    MyNet->GetNewsList(this, nullptr);
    MyNet->GetExtList(this);
    MyNet->GetMapList(this);
}

void FileCheck::GetOtherDataSuccess() {
    // The records keep the replies of an earlier login, whose results already read "success":
    // the main scene opens only once this check's own replies are all in.
    ++replies_;
    if (--otherDataPending_ > 0) return;
    if (IsSuccess(SysValue::Mynews) && IsSuccess(SysValue::Myext) && IsSuccess(SysValue::Mymap)) {
        movedOn_ = true;
        engine::Engine::Get().LoadScene(kMainScene);
    }
}

}  // namespace app
