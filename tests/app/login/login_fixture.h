// The app on its login scene against a loopback school server, with the steps a pupil takes.
#pragma once
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/content/file_check.h"
#include "app/core/settings.h"
#include "app/core/sys_value.h"
#include "app/login/user_login.h"
#include "app/net/net_center.h"
#include "engine/ui/widgets.h"
#include "tests/app/support/app_fixture.h"

namespace logintest {

struct LoginFixture : apptest::AppFixture {
    app::UserLogin* login = nullptr;
    app::FileCheck* check = nullptr;
    app::NetCenter* net = nullptr;

    // Starts the app in the given edition (0 traditional, 1 simplified) up to the login scene.
    void OpenLogin(int simplified = 0) {
        app::OverrideEditionForTests(simplified);
        StartToLogin();
        Frames(1);  // the screen's controllers start
        FindControllers();
    }
    void FindControllers() {
        login = engine->Find("UserLogin")->GetComponent<app::UserLogin>();
        check = engine->Find("FileCheck")->GetComponent<app::FileCheck>();
        net = engine->Find("TopNetCtrl")->GetComponent<app::NetCenter>();
    }
    // Loads the login scene again, as logout does.
    void ReloadLogin() {
        engine->LoadScene(app::kLoginScene);
        Frames(1);
        FindControllers();
    }

    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* o = engine->Find(path);
        if (!o) throw std::runtime_error("no active object " + path);  // fails the test
        return *o;
    }
    bool Active(const std::string& path) { return engine->Find(path) != nullptr; }
    bool Press(const std::string& path) {
        auto* b = Object(path).GetComponent<engine::Button>();
        return b && b->Press();
    }
    void Type(const std::string& path, const std::string& text) {
        ASSERT_TRUE(Object(path).GetComponent<engine::InputField>()->Type(text)) << path;
    }
    // The text of a label, input field or button caption, shown or not.
    std::string TextOf(const std::string& path) {
        auto all = engine->FindAll(path);
        if (all.empty()) throw std::runtime_error("no object " + path);
        auto& o = *all.front();
        if (auto* f = o.GetComponent<engine::InputField>()) return f->text;
        auto* t = o.GetComponent<engine::Text>();
        return t ? t->text : std::string();
    }

    // Start without a saved token, open the account form, type and press the login button.
    void LoginWith(const std::string& id, const std::string& pw) {
        if (Active("StartRoot")) {
            Press("StartButton");
            Frames(2);
        }
        if (!Active("LoginMenuRoot")) Press("NormalLoginButton");
        Type("LoginIDInputField", id);
        Type("LoginPWInputField", pw);
        Press("LoginButton");
    }

    std::vector<testsupport::ReceivedRequest> RequestsTo(const std::string& endpoint) const {
        std::vector<testsupport::ReceivedRequest> out;
        for (auto& r : server.requests())
            if (r.path == "/api/orvela/" + endpoint) out.push_back(r);
        return out;
    }
    void ReplyLogin(const std::string& token) {
        Reply("user/login", 200, R"({"result":"success","data":{"token":")" + token + R"("}})");
    }
    void ReplyFileList(
        const std::string& json = R"({"result":"success","app_version":"1.0.0","data":[]})") {
        Reply("media/all", 200, json);
    }
    void ReplyCatalogue() {
        Reply("news/all", 200, R"({"result":"success","data":[]})");
        Reply("extention/all", 200, R"({"result":"success","data":[]})");
        Reply("map/all", 200, R"({"result":"success","data":[]})");
    }
    std::string TokenPath() const { return app::SysValue::locPath + "userToken"; }
    const std::string& Key() const { return app::AppSettings::Current().tokenKey; }
    const std::string& Iv() const { return app::AppSettings::Current().tokenIv; }
};

}  // namespace logintest
