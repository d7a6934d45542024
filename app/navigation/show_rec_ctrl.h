// The learning records of the title menu: one row per campus point with its picture, name and
// a bar for the share of its courses done, and a detail panel with one line per kind of course.
// The records are asked for at every opening; the point pictures are fetched on demand and
// released when the screen closes.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "app/net/callers.h"
#include "engine/assets/texture.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;
class ShowRecDetail;

class ShowRecCtrl : public engine::Component, public AllRecordCaller {
  public:
    static constexpr int kKinds = 5;  // detail lines, one per course type code 1 to 5

    NetCenter* MyNet = nullptr;
    engine::GameObject* TitleRecordBG = nullptr;
    engine::GameObject* TitleRecordRoot = nullptr;   // the rows' container
    engine::GameObject* TitleRecordBlock = nullptr;  // row template (with a ShowRecBtn)
    std::vector<engine::GameObject*> BlockList;
    engine::GameObject* TitleRecordLoading = nullptr;
    engine::GameObject* RecordDetailBG = nullptr;
    engine::Text* DetailTitle = nullptr;
    std::array<ShowRecDetail*, kKinds> DetailOpts{};
    // Shown in place of the rows when the school has no point (may stay unwired).
    engine::GameObject* TitleRecordEmpty = nullptr;
    // The loaded point pictures, one per record of SysValue::Myallrec in its order (empty for a
    // record without one); they belong to that reply and go with the screen.
    std::vector<std::shared_ptr<engine::Texture2D>> cover2D;

    void Awake() override;

    void SetUI();
    // The records are in: loads their pictures, then builds the rows. A reply for a screen
    // closed meanwhile does nothing; a second reply starts the loading again.
    void GetData() override;
    engine::Task LoadResource();
    void GenUI();
    void SetDetail(int nowNum);
    void CloseDetail();
    // Ends a picture load still running, releases the pictures and removes the rows.
    void CloseUI();

    // The picture of record n (nullptr when it has none or is not loaded).
    std::shared_ptr<engine::Texture2D> Cover(int n) const;

  private:
    void ClearRows();
    void ReleasePictures();
    void EndLoading();
    bool loading_ = false;  // LoadResource holds DownLoadHint::isLoad
};

}  // namespace app
