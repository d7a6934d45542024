// The catalogue requests: what the app shows, fetched from the school server and stored in
// SysValue. Each follows the common request life; NetLoadPic reads a local picture instead.
#pragma once
#include <functional>
#include <string>

#include "app/net/callers.h"
#include "app/net/net_request.h"

namespace app {

class NetFileList : public NetRequest {
public:
    const char* ClassName() const override { return "NetFileList"; }
    void Run(FileCheckCaller* myCom);
};

class NetNewsList : public NetRequest {
public:
    const char* ClassName() const override { return "NetNewsList"; }
    void Run(FileCheckCaller* myComA, NewsCaller* myComB);
};

class NetExtList : public NetRequest {
public:
    const char* ClassName() const override { return "NetExtList"; }
    void Run(FileCheckCaller* myCom);
};

class NetMapList : public NetRequest {
public:
    const char* ClassName() const override { return "NetMapList"; }
    void Run(FileCheckCaller* myCom);
};

class NetPointList : public NetRequest {
public:
    const char* ClassName() const override { return "NetPointList"; }
    void Run(int pnum, PointListCaller* myCom);
};

class NetOneRecord : public NetRequest {
public:
    const char* ClassName() const override { return "NetOneRecord"; }
    void Run(int pnum);
};

class NetAllRecord : public NetRequest {
public:
    const char* ClassName() const override { return "NetAllRecord"; }
    void Run(AllRecordCaller* myCom);
};

class NetStageRec : public NetRequest {
public:
    const char* ClassName() const override { return "NetStageRec"; }
    void Run(int courseid, StageRecCaller* myCom);
};

// Shows a picture file of the content folder in a raw image. Not counted, no retry.
class NetLoadPic : public NetRequest {
public:
    const char* ClassName() const override { return "NetLoadPic"; }
    engine::Task Run(std::string filename, engine::GameObject* myObj, float sizeScale);
};

// The form field every catalogue request carries: the token at the moment it is built.
engine::WWWForm TokenForm();
// Tells the content check that one of its three catalogue replies is in (if it is still there).
std::function<void()> OtherDataCallback(FileCheckCaller* myCom);

}  // namespace app
