// The bulk download of the files listed in SysValue::UpdateList, shared by the content check of
// the login scene and the resource download panel of the main scene (FileDownLoad), and the
// safe writing of a downloaded file into the content folder.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/records.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;

// The URL of a content file in the server's media folder: ApiLink::MediaDataApi (which ends with
// "/"), one more "/" and the name, each byte outside letters, digits, "-._~" and "/" written as
// %XX. The doubled slash is what the media hosts of the school servers receive and serve.
std::string MediaFileUrl(const std::string& file);

// Writes the bytes to a temporary file beside path and renames it over path, creating the
// folders on the way, so that an interrupted write never leaves a truncated file under the
// final name. False when anything failed; the old file is then left as it was.
bool ReplaceFile(const std::string& path, std::string_view data);

// A panel that fetches every file of SysValue::UpdateList, with a progress bar.
class ContentDownloadPanel : public engine::Component {
  public:
    NetCenter* MyNet = nullptr;
    std::string LocalFileUrl;  // SysValue::locPath
    int64_t UpdateSize = 0;    // bytes still to fetch
    engine::GameObject* FileCheckRoot = nullptr;
    engine::Text* FileCheckMsg = nullptr;
    engine::GameObject* FileCheckDownloading = nullptr;
    engine::GameObject* FileCheckBtn = nullptr;
    engine::Image* FileCheckBar = nullptr;
    // The connection-failure card: shown while a file keeps failing, hidden once it arrives
    // (the download goes on trying meanwhile). Optional.
    engine::GameObject* FileErrorRoot = nullptr;

    void Awake() override;
    // Starts the bulk download; FilesLoaded() runs when every listed file has been fetched.
    void LoadFiles();

  protected:
    // When the bulk download has ended; unwritten() lists what could not be written.
    virtual void FilesLoaded() = 0;
    // Entries of the last bulk download whose file was fetched but could not be written (a full
    // disk), in list order.
    const std::vector<api::FileListData>& unwritten() const { return unwritten_; }
    void ShowMessage(const std::string& text);
    static void SetActive(engine::GameObject* object, bool on);
    void SetBar(float fill);
    // UpdateSize from SysValue::UpdateList.
    void SumPending();

  private:
    engine::Task DownloadUpdateList();
    std::vector<api::FileListData> unwritten_;
};

// The resource download panel of the main scene, opened from the title menu.
class FileDownLoad : public ContentDownloadPanel {
  public:
    engine::GameObject* FileCancelBtn = nullptr;

    // Shows the panel with the size still to fetch, in megabytes with two decimals.
    void SetUI();
    // The confirm button: closes the panel when nothing is left, else downloads it all.
    void DoAction();
    void CloseUI();
    // The connection-failure card's button: stops the download and closes the panel, back to
    // the map; what was fetched stays, and the panel can be opened again to go on.
    void CloseError();

    // The size in megabytes as the panel shows it: ".50" for half a megabyte.
    static std::string Megabytes(int64_t bytes);
    // What the panel says when files could not be written: the download failed.
    static const std::string& WriteFailureText();

  protected:
    // Everything written: "updated" and nothing left. Otherwise the failure message, with what
    // was not written still listed, so that the confirm button tries it again.
    void FilesLoaded() override;
};

}  // namespace app
