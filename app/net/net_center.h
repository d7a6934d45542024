// The request dispatcher on the persistent network object: one operation per kind of request.
// Each call adds a fresh request object to the network object, starts it (the form is built
// and posted during the call) and counts it while it is in flight.
#pragma once
#include <string>
#include <vector>

#include "app/net/callers.h"
#include "engine/core/object.h"

namespace app {

class ApiLink;
class NetSendPending;
struct OutboxEntry;

class NetCenter : public engine::Component {
public:
    ApiLink* MyApi = nullptr;
    int DefNum = 0;
    std::vector<engine::Component*> MyComError;
    std::vector<std::string> MyComErrorMsg;
    std::string random_code;
    bool isExpire = false;

    void Awake() override;
    void Start() override;

    void DoLogin(const std::string& id, const std::string& pw, const std::string& sso,
                 UserLoginCaller* myComA, UDLLoginCaller* myComB);
    void GetFileList(FileCheckCaller* myCom);
    void GetNewsList(FileCheckCaller* myComA, NewsCaller* myComB);
    void GetExtList(FileCheckCaller* myCom);
    void GetMapList(FileCheckCaller* myCom);
    void GetLoadPic(const std::string& filename, engine::GameObject* myObj, float sizeScale);
    void GetAllRecord(AllRecordCaller* myCom);
    void GetOneRecord(int pnum);
    void GetPointList(int pnum, PointListCaller* myCom);
    void GetStageRec(int courseid, StageRecCaller* myCom);
    // The result uploads (app/net/net_uploads.h): the record is copied, so the caller may
    // change or drop its own at once.
    void DoSendSingle(const api::SendSingle& nowsend, StarResultCaller* myCom);
    void DoSendCourse(const api::SendCourse& nowsend, CourseResultCaller* myComA,
                      CourseResultCaller* myComB);
    void DoSendCount(const api::SendCount& nowsend);
    // A result kept in the outbox, sent again after a sign-in (app/net/result_outbox.h).
    NetSendPending& DoSendPending(const OutboxEntry& entry);
    // The recording "myfile.wav" to the speech service, scored against the sentence; exactly one
    // of the three owners is given (app/net/net_new_voice_result.h).
    void SendNewVoice(const std::string& nowSentence, VoiceResultCaller* myComA,
                      VoiceResultCaller* myComB, VoiceResultCaller* myComC);

    // A new run code: ten characters from "a" to "z" and "1" to "9".
    void SetCode();
    // Ends every request on the network object; the failure lists stay as they are.
    void CleanComponent();

private:
    // Adds a request of class R to this object and wires it; the caller starts it.
    template <typename R>
    R& AddRequest();
};

}  // namespace app
