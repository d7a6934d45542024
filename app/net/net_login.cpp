#include "app/net/net_login.h"

#include "api/records_json.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/result_outbox.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

namespace {
engine::WWWForm LoginForm(const std::string& id, const std::string& pw, const std::string& sso) {
    engine::WWWForm form;
    if (!id.empty()) {
        form.AddField("account", id);
        form.AddField("password", pw);
    } else if (!sso.empty()) {
        form.AddField("sso_code", sso);
    }
    return form;
}
}  // namespace

engine::Task NetLogin::Run(std::string id, std::string pw, std::string sso, UserLoginCaller* myComA,
                           UDLLoginCaller* myComB) {
    engine::WeakRef<UserLoginCaller> screen(myComA);
    engine::WeakRef<UDLLoginCaller> deepLink(myComB);
    auto request = engine::WebRequest::Post(MyApi->LoginApi, LoginForm(id, pw, sso));
    LimitApiRequest(*request);
    pw.clear();
    co_await *request;
    auto feedback = api::ParseRecord<api::ApiFeedback>(request->text());
    // A success whose reply carries no token is no login: handled as a refusal.
    bool ok = !request->failed() && feedback && !feedback->data.token.empty();
    if (ok) {
        SysValue::myToken = feedback->data.token;
        // Results kept from an earlier run of this pupil go out now, with this token.
        if (auto* outbox = ResultOutbox::Of(gameObject())) {
            if (!id.empty())
                outbox->SignedInWithAccount(id);
            else
                outbox->SignedInBySignOn();
        }
        if (screen.given()) {
            if (auto* s = screen.get()) s->LoginSuccess();
        } else if (auto* d = deepLink.get()) {
            d->LoginSuccess();
        }
    } else {
        // The web layer has logged the status already; a refusal by status has no text of its own.
        const std::string line =
            request->failed() ? request->error() : "login reply carries no token";
        if (!line.empty()) engine::Debug::Log(line);
        std::string type = feedback ? feedback->error.type : std::string();
        if (screen.given()) {
            if (auto* s = screen.get()) s->LoginFaild(type);
        } else if (auto* d = deepLink.get()) {
            d->LoginFaild();
        }
    }
    MyNet->DefNum -= 1;
    engine::Destroy(*this);
}

}  // namespace app
