// The app-wide state every screen reads and writes, for the whole run of the app.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "api/records.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace app {

class SysValue : public engine::Component {
public:
    static std::string NetCtrlObj;
    static bool isFirstAR;
    static std::optional<api::FileList> Myfile;
    static std::optional<api::FileList> UpdateList;
    static std::optional<api::NewsList> Mynews;
    static std::optional<api::ExtList> Myext;
    static std::optional<api::MapList> Mymap;
    static std::optional<api::PointList> Mypoint;
    static std::optional<api::AllRecord> Myallrec;
    static std::optional<api::OneRecord> Myonerec;
    static std::optional<api::SendSingle> Nowsingle;
    static std::optional<api::SendCourse> Nowcourse;
    static std::optional<api::StageRecord> Mystagerec;
    static std::string expireHint;
    static bool isTestMode;
    static bool isCheat;
    static std::string myToken;
    static std::string nowARName;
    static int mapNum;
    static int menuNum;
    static std::optional<api::MapListPoint> nowPointTitle;
    static std::map<std::string, std::string> errorType;
    static std::string locPath;
    static std::string UniversalLink;
    static bool ischina;
    static std::string userArea;
    static bool TouchLock;
    static float counttime;

    // The product name of the edition, which the installed app is compared with.
    static constexpr const char* kProductName = "Sorvanta";

    void Start() override;
    // True once the start routine has run in this run of the app.
    static bool IsSetUp() { return setUp_; }
    // Back to the state before start-up, for tests that start the app again in one process.
    static void ResetForTests();
    // The edition's script: the first text in the traditional edition, the second otherwise.
    static const std::string& Pick(const std::string& traditional, const std::string& simplified) {
        return ischina ? simplified : traditional;
    }

private:
    engine::Task SetUp();
    static bool setUp_;
    static bool started_;
};

}  // namespace app
