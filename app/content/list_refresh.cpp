/*
 * Rebuilds the stale-file list from the file list already held, then sends the catalogue requests
 * again through NetOffline::Quietly. Awake finds the NetCenter and registers this component as
 * NetOffline's refresher.
 */
#include "app/content/list_refresh.h"

#include "app/content/file_check.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_offline.h"
#include "engine/core/engine.h"

namespace app {

void ListRefresh::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) {
        if (!MyNet) MyNet = net->GetComponent<NetCenter>();
        if (auto* offline = NetOffline::Of(*net)) offline->MyRefresher = this;
    }
}

void ListRefresh::RefreshLists() {
    if (SysValue::Myfile) FileCheck::BuildUpdateList(*SysValue::Myfile);
    auto* offline = MyNet ? NetOffline::Of(MyNet->gameObject()) : nullptr;
    // A non-null offline also proves that MyNet is set, so the lambda uses it untested.
    if (!offline) return;
    offline->Quietly([this] {
        MyNet->GetNewsList(nullptr, nullptr);
        MyNet->GetExtList(nullptr);
        MyNet->GetMapList(nullptr);
        // The point's courses stay as they are: an activity may be reading them now.
        if (SysValue::nowPointTitle) MyNet->GetOneRecord(SysValue::nowPointTitle->point_id);
    });
}

}  // namespace app
