/*
 * Copies the server addresses from AppSettings shortly after the start and derives the endpoint
 * URLs from the one that matches SysValue::userArea. SetApi depends on those copies, so SetUpLinks
 * fills them before calling it. MediaDataApi is static and therefore shared by all instances,
 * unlike the other URLs.
 */
#include "app/net/api_link.h"

#include <utility>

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
    // Member pointers name a field without an object, so one static table serves each instance and
    // the loop below resolves the field through this.
    static const std::pair<std::string ApiLink::*, const char*> kEndpoints[] = {
        {&ApiLink::LoginApi, "api/orvela/user/login"},
        {&ApiLink::MediaApi, "api/orvela/media/all"},
        {&ApiLink::NewsApi, "api/orvela/news/all"},
        {&ApiLink::ExtApi, "api/orvela/extention/all"},
        {&ApiLink::MapApi, "api/orvela/map/all"},
        {&ApiLink::AllRecApi, "api/orvela/record/all"},
        {&ApiLink::SingleRecApi, "api/orvela/record/single_point"},
        {&ApiLink::QuesApi, "api/orvela/exam/get_questions"},
        {&ApiLink::SingleResApi, "api/orvela/exam/send_single_test_result"},
        {&ApiLink::CourseResApi, "api/orvela/exam/send_course_test_result"},
        {&ApiLink::CountResApi, "api/orvela/exam/keep_counting"},
        {&ApiLink::StageRecApi, "api/orvela/record/stages"},
    };
    // Plain concatenation: the paths have no leading slash, so the base address must end in one.
    for (const auto& [field, path] : kEndpoints) this->*field = NowLink + path;
    MediaDataApi = NowLink + "public/orvela/";
}

}  // namespace app
