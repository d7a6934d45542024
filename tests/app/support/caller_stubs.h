// For tests of the requests: stand-ins for the screens that ask, which write each call they get
// into one shared list, and the posted fields as (name, value) pairs.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/kit/course_record_refresher.h"
#include "app/net/net_center.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "tests/app/support/app_fixture.h"
#include "tests/support/loopback_server.h"

namespace apptest {

using CallLog = std::vector<std::string>;
using Fields = std::vector<std::pair<std::string, std::string>>;

struct CallerStub : engine::Component {
    CallLog* calls = nullptr;
    void Called(const std::string& what) { calls->push_back(what); }
};

// The login screen: whether the sign-in went through, and the refusal's error type.
struct LoginStub : CallerStub, app::UserLoginCaller {
    void LoginSuccess() override { Called("LoginSuccess"); }
    void LoginFaild(const std::string& type) override { Called("LoginFaild " + type); }
};

// The course menu a course screen tells to fetch its records again when it closes.
struct CourseMenuStub : CallerStub, app::CourseRecordRefresher {
    void ReNewRec() override { Called("LocMenuCtrl.ReNewRec"); }
};

// Adds a stub of type S to the object, writing into log.
template <typename S>
S& AddStub(engine::GameObject& object, CallLog& log) {
    S& stub = object.AddComponent<S>();
    stub.calls = &log;
    return stub;
}

// The posted fields in order; a file part's value is given as fileMark when one is given.
inline Fields FieldsOf(const testsupport::ReceivedRequest& r, const char* fileMark = nullptr) {
    Fields f;
    for (const auto& field : r.form)
        f.emplace_back(field.name, field.isFile && fileMark ? fileMark : field.value);
    return f;
}

// The app at its login scene, with the dispatcher at hand and stubs writing into `calls`.
struct RequestFixture : AppFixture {
    app::NetCenter* net = nullptr;
    CallLog calls;

    void SetUp() override {
        StartToLogin();
        net = engine->Find("TopNetCtrl")->GetComponent<app::NetCenter>();
    }
    template <typename S>
    S& Add(engine::GameObject& o) {
        return AddStub<S>(o, calls);
    }
    // Runs until a request that failed once is through, then checks that its retry posted the
    // very same form, that the callbacks came once, and that both failure lists are empty.
    void ExpectThroughOnRetryWithTheSameForm(const Fields& fields, const CallLog& callbacks,
                                             const char* fileMark = nullptr) {
        ASSERT_TRUE(RunUntil([&] { return net->DefNum == 0; }));
        auto reqs = server.requests();
        ASSERT_EQ(reqs.size(), 2u);
        EXPECT_EQ(reqs[1].body, reqs[0].body);
        EXPECT_EQ(FieldsOf(reqs[1], fileMark), fields);
        EXPECT_EQ(calls, callbacks);
        EXPECT_TRUE(net->MyComError.empty());
        EXPECT_TRUE(net->MyComErrorMsg.empty());
    }
    // The components of the network object: its fixed parts and the requests in flight.
    size_t RequestObjects() const { return engine->Find("TopNetCtrl")->components().size(); }
};

}  // namespace apptest
