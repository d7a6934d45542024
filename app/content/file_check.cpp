#include "app/content/file_check.h"

#include <charconv>
#include <filesystem>

#include "app/content/content_path.h"
#include "app/core/lang_zh.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/scenes/scenes.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

namespace {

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
    SetActive(FileCheckRoot, true);
    ShowMessage(SysValue::Pick("載入中...", LangZh::Texts().ScriptFileCheckLoading));
    CheckUpdate();
}

void FileCheck::CheckUpdate() {
    const api::FileList& list = SysValue::Myfile ? *SysValue::Myfile : api::FileList{};
    if (IsOlder(engine::Application::version(), list.app_version)) {
        // Only the prompt's button leads on from here: to the store page.
        SetActive(UpdateHint, true);
        return;
    }
    SysValue::UpdateList = api::FileList{};
    UpdateSize = 0;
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
        UpdateSize = AddByteSize(UpdateSize, entry.byte_size);
    }
    GetOtherData();
    SetBar(1);
}

void FileCheck::CallAPPUpdate() {
    engine::Application::OpenURL(AppSettings::Current().storeLink);
}

void FileCheck::DoUpdate() {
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
    otherDataPending_ += 3;
    MyNet->GetNewsList(this, nullptr);
    MyNet->GetExtList(this);
    MyNet->GetMapList(this);
}

void FileCheck::GetOtherDataSuccess() {
    // The records keep the replies of an earlier login, whose results already read "success":
    // the main scene opens only once this check's own replies are all in.
    if (--otherDataPending_ > 0) return;
    if (IsSuccess(SysValue::Mynews) && IsSuccess(SysValue::Myext) && IsSuccess(SysValue::Mymap))
        engine::Engine::Get().LoadScene(kMainScene);
}

}  // namespace app
