/*
 * Turns calls from the screens into request components on one persistent object and holds the
 * state they share: the count DefNum, the failure lists and the expiry flag. Control passes from
 * AddRequest, which wires the new component, to its run method, and a counted request lowers
 * DefNum itself when it ends. NetMessage reads the count and the flag to choose what its banner
 * says. MyApi has to be set, at the latest by Awake, before a server request starts, because
 * requests read their URLs through it.
 */
#include "app/net/net_center.h"

#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"
#include "app/net/net_login.h"
#include "app/net/net_new_voice_result.h"
#include "app/net/net_uploads.h"
#include "app/net/result_outbox.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"

namespace app {

void NetCenter::Awake() {
    engine::Engine::Get().DontDestroyOnLoad(gameObject());
    MyComError.clear();
    MyComErrorMsg.clear();
    if (!MyApi) MyApi = gameObject().GetComponent<ApiLink>();
}

void NetCenter::Start() { DefNum = 0; }

template <typename R>
R& NetCenter::AddRequest() {
    // Both links are set before the caller starts the request: run methods read MyApi to build the
    // post, and the request reaches the count and the failure lists through MyNet.
    R& r = gameObject().AddComponent<R>();
    r.MyApi = MyApi;
    r.MyNet = this;
    return r;
}

void NetCenter::DoLogin(const std::string& id, const std::string& pw, const std::string& sso,
                        UserLoginCaller* myComA, UDLLoginCaller* myComB) {
    auto& r = AddRequest<NetLogin>();
    r.StartTask(r.Run(id, pw, sso, myComA, myComB));
    // The matching decrement is at the end of NetLogin::Run, which does not go through
    // NetRequest::Finish. A counted request that ended without lowering DefNum would keep
    // NetMessage's countdown running.
    ++DefNum;
}

void NetCenter::GetFileList(FileCheckCaller* myCom) {
    auto& r = AddRequest<NetFileList>();
    r.Run(myCom);
    ++DefNum;
}

void NetCenter::GetNewsList(FileCheckCaller* myComA, NewsCaller* myComB) {
    auto& r = AddRequest<NetNewsList>();
    r.Run(myComA, myComB);
    ++DefNum;
}

void NetCenter::GetExtList(FileCheckCaller* myCom) {
    auto& r = AddRequest<NetExtList>();
    r.Run(myCom);
    ++DefNum;
}

void NetCenter::GetMapList(FileCheckCaller* myCom) {
    auto& r = AddRequest<NetMapList>();
    r.Run(myCom);
    ++DefNum;
}

void NetCenter::GetLoadPic(const std::string& filename, engine::GameObject* myObj, float sizeScale) {
    auto& r = AddRequest<NetLoadPic>();
    r.StartTask(r.Run(filename, myObj, sizeScale));  // not counted: never shows the overlay
}

void NetCenter::GetAllRecord(AllRecordCaller* myCom) {
    auto& r = AddRequest<NetAllRecord>();
    r.Run(myCom);
    ++DefNum;
}

void NetCenter::GetOneRecord(int pnum) {
    auto& r = AddRequest<NetOneRecord>();
    r.Run(pnum);
    ++DefNum;
}

void NetCenter::GetPointList(int pnum, PointListCaller* myCom) {
    auto& r = AddRequest<NetPointList>();
    r.Run(pnum, myCom);
    ++DefNum;
}

void NetCenter::GetStageRec(int courseid, StageRecCaller* myCom) {
    auto& r = AddRequest<NetStageRec>();
    r.Run(courseid, myCom);
    ++DefNum;
}

void NetCenter::DoSendSingle(const api::SendSingle& nowsend, StarResultCaller* myCom) {
    auto& r = AddRequest<NetSendSingle>();
    r.Run(nowsend, myCom);
    ++DefNum;
}

void NetCenter::DoSendCourse(const api::SendCourse& nowsend, CourseResultCaller* myComA,
                             CourseResultCaller* myComB) {
    auto& r = AddRequest<NetSendCourse>();
    r.Run(nowsend, myComA, myComB);
    ++DefNum;
}

void NetCenter::DoSendCount(const api::SendCount& nowsend) {
    auto& r = AddRequest<NetSendCount>();
    r.Run(nowsend);
    ++DefNum;
}

NetSendPending& NetCenter::DoSendPending(const OutboxEntry& entry) {
    auto& r = AddRequest<NetSendPending>();
    r.Run(entry);
    ++DefNum;
    // The caller gets a reference to a component that the network object owns, so it must not
    // delete it.
    return r;
}

void NetCenter::SendNewVoice(const std::string& nowSentence, VoiceResultCaller* myComA,
                             VoiceResultCaller* myComB, VoiceResultCaller* myComC) {
    auto& r = AddRequest<NetNewVoiceResult>();
    r.StartTask(r.NowVoice(nowSentence, myComA, myComB, myComC));
    ++DefNum;
}

void NetCenter::SetCode() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz123456789";
    random_code.clear();
    // 26 letters and 9 digits give indexes 0 to 34; index 35 is the string's terminating null, so
    // this relies on Range leaving out its upper bound.
    for (int i = 0; i < 10; ++i) random_code += kChars[engine::Random::Range(0, 35)];
}

void NetCenter::CleanComponent() {
    for (auto& c : gameObject().components())
        if (auto* r = dynamic_cast<NetRequest*>(c.get())) engine::Destroy(*r);
    isExpire = false;
    // Requests ended by the loop do not pass through Finish, so the count is set to zero here
    // instead of being lowered one by one.
    DefNum = 0;
}

}  // namespace app
