// The controllers that requests call back, as the requests see them. A caller passes itself in
// the slot of its kind; a request calls back only the callers that were given and are still
// alive (a screen closed while its request was in flight is not called).
#pragma once
#include <string>

#include "api/records.h"

namespace app {

struct FileCheckCaller {  // FileCheck
    virtual ~FileCheckCaller() = default;
    virtual void GetFileListSuccess() = 0;
    virtual void GetOtherDataSuccess() = 0;
};
struct NewsCaller {  // NewsCtrl
    virtual ~NewsCaller() = default;
    virtual void GenUI() = 0;
};
struct PointListCaller {  // LocMenuCtrl
    virtual ~PointListCaller() = default;
    virtual void GetSuccess() = 0;
};
struct AllRecordCaller {  // ShowRecCtrl
    virtual ~AllRecordCaller() = default;
    virtual void GetData() = 0;
};
struct StageRecCaller {  // SurLocMenuCtrl
    virtual ~StageRecCaller() = default;
    virtual void GenUI() = 0;
};
struct UserLoginCaller {  // UserLogin
    virtual ~UserLoginCaller() = default;
    virtual void LoginSuccess() = 0;
    virtual void LoginFaild(const std::string& nowtxt) = 0;
};
// The result uploads hand the server's reply (an ApiFeedback whose data.score the screen shows)
// to the screen that sent the result.
struct StarResultCaller {  // VocListCtrl: data.score is the word's new number of stars
    virtual ~StarResultCaller() = default;
    virtual void GetStarResult(const api::ApiFeedback& nowScore) = 0;
    // The answer was never sent: its recording could not be read. No reply will come.
    virtual void StarResultFailed() {}
};
struct CourseResultCaller {  // ARGameCtrl (points) and MissionCtrl (grade letter)
    virtual ~CourseResultCaller() = default;
    virtual void GameSuccess(const api::ApiFeedback& nowScore) = 0;
};
// The speech request hands the speech service's reply to the screen whose recording it scored.
struct VoiceResultCaller {  // VocListCtrl, MissionReadCtrl, SurQuesRCtrl
    virtual ~VoiceResultCaller() = default;
    virtual void GetVoiceResult(const api::VoiceResult& nowVoice) = 0;
};
// Once the server answers again after the app was offline, the lists are asked for anew.
struct ListRefresher {  // ListRefresh of the main scene
    virtual ~ListRefresher() = default;
    virtual void RefreshLists() = 0;
};
struct UDLLoginCaller {  // UDLLogin
    virtual ~UDLLoginCaller() = default;
    virtual void LoginSuccess() = 0;
    virtual void LoginFaild() = 0;
};

}  // namespace app
