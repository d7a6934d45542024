// The content check after every login: compares the installed app version with the newest one,
// lists the missing or stale content files in SysValue::UpdateList (without fetching them),
// fetches the news, extension and map lists, and opens the main scene.
#pragma once
#include <string>

#include "app/content/file_download.h"
#include "app/net/callers.h"

namespace app {

class FileCheck : public ContentDownloadPanel, public FileCheckCaller {
  public:
    engine::GameObject* UpdateHint = nullptr;  // the app-update prompt

    // No server answer for this long after a start with the saved token (or no network at
    // all): the main scene opens offline from the kept lists, when the pupil has them.
    static constexpr float kOfflineStartSeconds = 5;

    // Asks for the content file list; called after a login or after reading the saved token.
    void GetFileList();
    // After reading the saved token: GetFileList, and the offline start when the server does
    // not answer (app/net/net_offline.h).
    void GetFileListOrStartOffline();
    // Opens the main scene offline from the pupil's kept lists; false (nothing changed) when a
    // list is missing or no listed file is on the device.
    bool StartOffline();
    void GetFileListSuccess() override;
    // The version check and the stale-file list, then the other catalogue requests.
    void CheckUpdate();
    // The update prompt's button: the app's store page in the browser.
    void CallAPPUpdate();
    // A panel button: fetches the stale files before going on.
    void DoUpdate();
    void GetOtherData();
    void GetOtherDataSuccess() override;

    // True when the installed version is older than the server's: equal strings never are;
    // otherwise both are read as whole numbers with their dots removed. A version that does
    // not read as a number prompts no update.
    static bool IsOlder(const std::string& installed, const std::string& newest);
    // SysValue::UpdateList anew from the list: the files missing or of another size. The number
    // of bytes they hold.
    static int64_t BuildUpdateList(const api::FileList& list);

  protected:
    // Everything written: on to the catalogue requests. Otherwise the failure message, with
    // what was not written still listed and the confirm button to try it again.
    void FilesLoaded() override;

  private:
    engine::Task WatchForOffline();
    // Replies of this check so far: the watch for an offline start waits on them.
    int replies_ = 0;
    bool movedOn_ = false;  // the update prompt or the main scene: nothing more to watch
    // Replies still awaited from the catalogue requests of this check.
    int otherDataPending_ = 0;
};

}  // namespace app
