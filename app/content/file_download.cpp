/*
 * Downloads the entries of SysValue::UpdateList one at a time into the content folder and runs the
 * panel around that. LoadFiles starts a single task that checks an entry's name, fetches it,
 * writes it through a temporary file and steps on. Past the end of the list the task calls
 * FilesLoaded, where the derived panel decides what follows. Entries that could not be written
 * become the next UpdateList there, so the confirm button fetches just those. UpdateSize tells
 * DoAction whether to download or close.
 */
#include "app/content/file_download.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "api/formats.h"
#include "app/core/content_path.h"
#include "app/core/lang_zh.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_offline.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"

namespace app {

namespace fs = std::filesystem;

std::string MediaFileUrl(const std::string& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = ApiLink::MediaDataApi + "/";
    // Read as unsigned char because std::isalnum is undefined for other negative values and c >> 4
    // has to index kHex within 0 to 15. A space (0x20) becomes %20, and a three-byte UTF-8
    // character becomes three escapes.
    for (unsigned char c : file) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

bool ReplaceFile(const std::string& path, std::string_view data) {
    const fs::path target(path);
    // Beside the target, so that the rename stays within one folder: "a/b.png" is first written as
    // "a/b.png.part".
    const fs::path temporary = target.string() + ".part";
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Closed before the test, because closing flushes the last buffered bytes and a full disk
        // may show only then. The same test catches a file that did not open, for instance because
        // its folder could not be created.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);  // overwrites ec: the rename's failure is what counts
    return false;
}

// --- the bulk download ---

void ContentDownloadPanel::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    LocalFileUrl = SysValue::locPath;
}

void ContentDownloadPanel::LoadFiles() {
    StartTask(DownloadUpdateList());
}

void ContentDownloadPanel::ShowMessage(const std::string& text) {
    if (FileCheckMsg) FileCheckMsg->text = text;
}

void ContentDownloadPanel::SetActive(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

void ContentDownloadPanel::SetBar(float fill) {
    if (FileCheckBar) FileCheckBar->fillAmount = fill;
}

engine::Task ContentDownloadPanel::DownloadUpdateList() {
    int fetched = 0;
    unwritten_.clear();
    // The list is read afresh at every step: screens of the main scene may fetch entries of it
    // on demand meanwhile.
    for (size_t index = 0; SysValue::UpdateList && index < SysValue::UpdateList->data.size();) {
        const std::string file = SysValue::UpdateList->data[index].file;
        const int64_t listedSize = SysValue::UpdateList->data[index].byte_size;
        const auto target = ContentPath(file);  // a name outside the content folder is skipped
        if (!target) {
            ++index;
            continue;
        }
        const std::string url = MediaFileUrl(file);
        auto request = engine::WebRequest::Get(url);
        // A file listed at 2 MiB may bring at most 4 MiB: its size, half of it again, and 1 MiB.
        request->SetMaxBytes(DownloadCap(listedSize));
        co_await request;
        SetActive(FileErrorRoot, request->failed());
        if (request->failed()) {
            // Tried again at the next frame, for as long as it takes; the bar stays.
            request.reset();
            co_await engine::WaitForEndOfFrame{};
            continue;
        }
        const auto& bytes = request->bytes();
        // A view into the request's own buffer, not a copy: the request may be reset only after
        // ReplaceFile has returned.
        const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!ReplaceFile(*target, data)) {
            // Not tried again now: a full disk stays full. The owner says so at the end.
            engine::Debug::LogError("could not write " + file);
            unwritten_.push_back(SysValue::UpdateList->data[index]);
        }
        request.reset();
        ++fetched;
        // Skipped names are not counted in fetched, so with one of four entries refused the bar
        // stops at 0.75 until FilesLoaded fills it.
        if (SysValue::UpdateList && !SysValue::UpdateList->data.empty())
            SetBar(static_cast<float>(fetched) /
                   static_cast<float>(SysValue::UpdateList->data.size()));
        co_await engine::WaitForEndOfFrame{};
        ++index;
    }
    // An empty or absent list comes straight here, so FilesLoaded runs even when there was nothing
    // to fetch.
    FilesLoaded();
}

// --- the resource download panel ---

std::string FileDownLoad::Megabytes(int64_t bytes) {
    // The factor is 1/1024, applied twice: 1572864 bytes give 1.5.
    return api::FormatTwoDecimals(static_cast<float>(bytes) * 0.0009765625f * 0.0009765625f);
}

const std::string& FileDownLoad::WriteFailureText() {
    static const std::string traditional = "資料下載失敗，請確認裝置空間後再試一次";
    static const std::string simplified = "资料下载失败，请确认装置空间后再试一次";
    return SysValue::Pick(traditional, simplified);
}

void ContentDownloadPanel::SumPending() {
    UpdateSize = 0;
    if (SysValue::UpdateList)
        for (const auto& entry : SysValue::UpdateList->data)
            UpdateSize = AddByteSize(UpdateSize, entry.byte_size);
}

void FileDownLoad::SetUI() {
    SetActive(FileCheckRoot, true);
    SetActive(FileCancelBtn, false);
    SumPending();
    if (auto* offline = MyNet ? NetOffline::Of(MyNet->gameObject()) : nullptr;
        offline && offline->isOffline) {
        // Nothing can come now: the confirm button only closes the panel.
        ShowMessage(SysValue::Pick("離線模式：現在無法下載，請連上網路後再試",
                                   "离线模式：现在无法下载，请连上网路后再试"));
        // Zero makes DoAction close the panel instead of downloading. The list itself is
        // untouched, so the next SetUI sums it again.
        UpdateSize = 0;
        SetActive(FileCheckBtn, true);
        return;
    }
    if (UpdateSize <= 0) {
        ShowMessage(SysValue::Pick("已更新為最新資料", LangZh::Texts().ScriptFileCheckNew));
    } else {
        ShowMessage(
            SysValue::Pick("需要下載更新資料\r\n檔案大小：", LangZh::Texts().ScriptFileCheckMsg) +
            Megabytes(UpdateSize) + "MB");
        SetActive(FileCancelBtn, true);
    }
    SetActive(FileCheckBtn, true);
}

void FileDownLoad::DoAction() {
    if (UpdateSize <= 0) {
        CloseUI();
        return;
    }
    // Both buttons go before the task starts, so that a second press cannot start another download
    // beside it.
    SetActive(FileCheckBtn, false);
    SetActive(FileCancelBtn, false);
    SetActive(FileCheckDownloading, true);
    LoadFiles();
}

void FileDownLoad::CloseUI() {
    SetActive(FileCheckRoot, false);
}

void FileDownLoad::CloseError() {
    // The download retries a failing file without limit, so it has to be stopped here. FilesLoaded
    // does not run then, and UpdateList keeps its entries.
    StopAllTasks();
    SetActive(FileErrorRoot, false);
    SetActive(FileCheckDownloading, false);
    CloseUI();
}

void FileDownLoad::FilesLoaded() {
    SetActive(FileCheckDownloading, false);
    // The optional is given a value before its data is assigned. SumPending must follow the new
    // list: after a full success it yields 0, and the confirm button then closes the panel.
    SysValue::UpdateList = api::FileList{};
    SysValue::UpdateList->data = unwritten();
    SumPending();
    if (!unwritten().empty()) {
        // The confirm button downloads what is left again; cancel closes the panel.
        ShowMessage(WriteFailureText());
        SetActive(FileCancelBtn, true);
    } else {
        SetBar(1);
        ShowMessage(SysValue::Pick("已更新為最新資料", LangZh::Texts().ScriptFileCheckNew));
    }
    SetActive(FileCheckBtn, true);
}

}  // namespace app
