/*
 * Turns the dispatcher's count of requests in flight into a visible overlay. Update compares
 * DefNum with isShow on each frame, so the overlay and its animation change only when the count
 * leaves zero or returns to it.
 */
#include "app/net/data_loading.h"

#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "engine/core/engine.h"

namespace app {

void DataLoading::Awake() {
    // The dispatcher lives on the persistent network object, which no scene wires.
    if (!MyCenter)
        if (auto* net =
                engine::Find(SysValue::NetCtrlObj.empty() ? "TopNetCtrl" : SysValue::NetCtrlObj))
            MyCenter = net->GetComponent<NetCenter>();
}

void DataLoading::Update() {
    if (!MyCenter) return;
    // With DefNum seen as 0, 1, 2, 1, 0 the overlay is shown once and hidden once.
    if (MyCenter->DefNum > 0 && !isShow) {
        ShowLoading();
        isShow = true;
    } else if (MyCenter->DefNum <= 0 && isShow) {
        HideLoading();
        isShow = false;
    }
}

void DataLoading::ShowLoading() {
    if (DataLoadingRoot) DataLoadingRoot->SetActive(true);
    if (MyLoadingAni) MyLoadingAni->Play("DataLoadingShow");
}

void DataLoading::HideLoading() {
    if (DataLoadingRoot) DataLoadingRoot->SetActive(false);
    if (MyLoadingAni) MyLoadingAni->Play("DataLoadingHide");
}

}  // namespace app
