/*
 * Defines the app-wide state and fills it once per run. Start launches SetUp, which waits one
 * frame, then chooses the edition, loads the matching error texts, creates empty records and
 * finally raises setUp_. The state is static, so it outlives the component that set it up. Until
 * SetUp has run, ischina is false and Pick returns traditional texts, so readers should check
 * IsSetUp first.
 */
#include "app/core/sys_value.h"

#include "app/core/settings.h"
#include "engine/app/application.h"

namespace app {

std::string SysValue::NetCtrlObj;
bool SysValue::isFirstAR = false;
std::optional<api::FileList> SysValue::Myfile;
std::optional<api::FileList> SysValue::UpdateList;
std::optional<api::NewsList> SysValue::Mynews;
std::optional<api::ExtList> SysValue::Myext;
std::optional<api::MapList> SysValue::Mymap;
std::optional<api::PointList> SysValue::Mypoint;
std::optional<api::AllRecord> SysValue::Myallrec;
std::optional<api::OneRecord> SysValue::Myonerec;
std::optional<api::SendSingle> SysValue::Nowsingle;
std::optional<api::SendCourse> SysValue::Nowcourse;
std::optional<api::StageRecord> SysValue::Mystagerec;
std::string SysValue::expireHint;
bool SysValue::isTestMode = false;
bool SysValue::isCheat = false;
std::string SysValue::myToken;
std::string SysValue::nowARName;
int SysValue::mapNum = 0;
int SysValue::menuNum = 0;
std::optional<api::MapListPoint> SysValue::nowPointTitle;
std::map<std::string, std::string> SysValue::errorType;
std::string SysValue::locPath;
std::string SysValue::UniversalLink;
bool SysValue::ischina = false;
std::string SysValue::userArea;
bool SysValue::TouchLock = false;
float SysValue::counttime = 0;
bool SysValue::setUp_ = false;
bool SysValue::started_ = false;

namespace {
// One server error type with its message in both scripts; SetUp copies one of the two into
// errorType, keyed by type.
struct ErrorText {
    const char* type;
    const char* traditional;
    const char* simplified;
};
constexpr ErrorText kErrorTypes[] = {
    {"MISSING_PARAM", "欄位未填寫完整 或 格式錯誤", "栏位未填写完整 或 格式错误"},
    {"LOGIN_FAILED", "登入失敗：帳號密碼錯誤、或查無此帳號", "登入失败：帐号密码错误、或查无此帐号"},
    {"USER_SUSPEND", "登入失敗：帳號停權中", "登入失败：帐号停权中"},
    {"TOKEN_EXPIRED", "TOKEN不存在，或TOKEN過期", "TOKEN不存在，或TOKEN过期"},
    {"UNAUTHORIZED", "該使用者的身分不允許取用這份資訊", "该使用者的身分不允许取用这份资讯"},
    {"MISS_MATCH_PARAM", "遞交過多的不必要參數", "递交过多的不必要参数"},
    {"DATA_NOT_FOUND", "查無資料", "查无资料"},
};
}  // namespace

void SysValue::Start() {
    if (started_) return;  // once per run of the app
    // Raised before the task begins, because SetUp waits a frame and a second Start in that gap
    // would launch it again. A later SysValue also stops here and leaves the collected state
    // alone.
    started_ = true;
    StartTask(SetUp());
}

engine::Task SysValue::SetUp() {
    co_await engine::WaitNextFrame{};
    // Must come before the error texts are copied, since ischina selects their script.
    ischina = SimplifiedEdition();
    counttime = 10;
    userArea = "cloud";
    NetCtrlObj = "TopNetCtrl";
    // The same string as one of the types in kErrorTypes, so it also works as a key into
    // errorType.
    expireHint = "TOKEN_EXPIRED";
    errorType.clear();
    for (const auto& e : kErrorTypes) errorType[e.type] = ischina ? e.simplified : e.traditional;
    // These five hold a default record from here on, so they can be read without a has-value test;
    // the other optionals are left as they were.
    Myfile = api::FileList{};
    Mynews = api::NewsList{};
    Myext = api::ExtList{};
    Mymap = api::MapList{};
    Mypoint = api::PointList{};
    // A build installed under another product name is a test build.
    if (engine::Application::productName() != kProductName) isTestMode = true;
    // The closing slash lets a file name be appended directly.
    locPath = engine::Application::persistentDataPath() + "/";
    // Last, so that IsSetUp reports true only when everything above is in place.
    setUp_ = true;
}

// Covers every static member of the class. A new one needs a line here too, or its value carries
// over into the next test. Test mode depends on this as well, because SetUp can turn it on but
// never off.
void SysValue::ResetForTests() {
    NetCtrlObj.clear();
    isFirstAR = isCheat = isTestMode = ischina = TouchLock = false;
    Myfile.reset(); UpdateList.reset(); Mynews.reset(); Myext.reset(); Mymap.reset();
    Mypoint.reset(); Myallrec.reset(); Myonerec.reset(); Nowsingle.reset(); Nowcourse.reset();
    Mystagerec.reset(); nowPointTitle.reset();
    expireHint.clear(); myToken.clear(); nowARName.clear(); locPath.clear(); UniversalLink.clear();
    userArea.clear();
    errorType.clear();
    mapNum = menuNum = 0;
    counttime = 0;
    // With started_ lowered, the next Start runs SetUp again.
    setUp_ = started_ = false;
}

}  // namespace app
