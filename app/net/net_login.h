// The login request: one attempt only, no failure lists, no retry, no expiry check.
#pragma once
#include <string>

#include "app/net/callers.h"
#include "app/net/net_request.h"

namespace app {

class NetLogin : public NetRequest {
public:
    const char* ClassName() const override { return "NetLogin"; }
    engine::Task Run(std::string id, std::string pw, std::string sso, UserLoginCaller* myComA,
                     UDLLoginCaller* myComB);
};

}  // namespace app
