// Back from offline: the lists are asked for again, in the background, so that the next screen
// shows the server's own (the kept lists follow them). The content list has just come with the
// check that found the server; the stale-file list is built anew from it. Screens that show a
// list now are left as they are: the pupil is not interrupted.
#pragma once
#include "app/net/callers.h"
#include "engine/core/object.h"

namespace app {

class NetCenter;

class ListRefresh : public engine::Component, public ListRefresher {
  public:
    NetCenter* MyNet = nullptr;

    void Awake() override;
    void RefreshLists() override;
};

}  // namespace app
