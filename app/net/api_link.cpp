#include "app/net/api_link.h"

#include "app/core/settings.h"
#include "app/core/sys_value.h"

namespace app {

std::string ApiLink::MediaDataApi;

void ApiLink::Start() { StartTask(SetUpLinks()); }

engine::Task ApiLink::SetUpLinks() {
    co_await engine::WaitForSeconds(0.2f);  // the server area is set by then
    const AppSettings& s = AppSettings::Current();
    TestLink = s.testLink;
    CloudLink = s.cloudLink;
    ChinaLink = s.chinaLink;
    VoiceLink = s.voiceLink;
    SetApi();
}

void ApiLink::SetApi() {
    const std::string& area = SysValue::userArea;
    if (area == "cloud") NowLink = CloudLink;
    else if (area == "test") NowLink = TestLink;
    else if (area == "china") NowLink = ChinaLink;
    LoginApi = NowLink + "api/orvela/user/login";
    MediaApi = NowLink + "api/orvela/media/all";
    MediaDataApi = NowLink + "public/orvela/";
    NewsApi = NowLink + "api/orvela/news/all";
    ExtApi = NowLink + "api/orvela/extention/all";
    MapApi = NowLink + "api/orvela/map/all";
    AllRecApi = NowLink + "api/orvela/record/all";
    SingleRecApi = NowLink + "api/orvela/record/single_point";
    QuesApi = NowLink + "api/orvela/exam/get_questions";
    SingleResApi = NowLink + "api/orvela/exam/send_single_test_result";
    CourseResApi = NowLink + "api/orvela/exam/send_course_test_result";
    CountResApi = NowLink + "api/orvela/exam/keep_counting";
    StageRecApi = NowLink + "api/orvela/record/stages";
}

}  // namespace app
