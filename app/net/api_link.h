// The endpoint table: chooses the server by the server area and builds every endpoint URL.
#pragma once
#include <string>

#include "engine/core/object.h"

namespace app {

class ApiLink : public engine::Component {
public:
    std::string TestLink, CloudLink, ChinaLink;
    std::string VoiceLink;
    std::string NowLink;
    std::string LoginApi, MediaApi, NewsApi, ExtApi, MapApi, AllRecApi, SingleRecApi, QuesApi,
        SingleResApi, CourseResApi, CountResApi, StageRecApi;
    static std::string MediaDataApi;

    void Start() override;
    // Picks the base URL by SysValue::userArea (any other area keeps the one in use) and
    // rebuilds every endpoint from it.
    void SetApi();

private:
    engine::Task SetUpLinks();
};

}  // namespace app
