// The app in its main scene against a loopback school server: the content check's replies
// are put in place by hand (maps, news, the stale-file list) and map pictures are written into
// the content folder, as the content check would have left them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/sys_value.h"
#include "app/navigation/loc_menu_ctrl.h"
#include "app/navigation/map_ctrl.h"
#include "app/scenes/scenes.h"
#include "engine/assets/texture.h"
#include "tests/app/login/login_fixture.h"

namespace maintest {

inline api::MapListPoint Point(int id, const std::string& title, const std::string& x,
                               const std::string& y) {
    return {id, title, x, y};
}

inline api::MapListData Map(const std::string& title, const std::string& cover, float scale,
                            std::vector<api::MapListPoint> points) {
    api::MapListData map;
    map.title = title;
    map.cover = cover;
    map.cover_scale = scale;
    map.points = std::move(points);
    return map;
}

struct MainFixture : logintest::LoginFixture {
    app::MapCtrl* map = nullptr;
    app::LocMenuCtrl* menu = nullptr;

    // Signs nobody in: the token and the catalogue are set as the content check leaves them,
    // then Main loads and runs its first frames.
    void EnterMain(std::vector<api::MapListData> maps, int simplified = 0) {
        OpenLogin(simplified);
        app::SysValue::Mynews = api::NewsList{"success", {}};
        SetMaps(std::move(maps));
        LoadMain();
    }
    static void SetMaps(std::vector<api::MapListData> maps) {
        app::SysValue::Mymap = api::MapList{"success", "", std::move(maps)};
    }
    void LoadMain() {
        app::SysValue::myToken = "main-token";
        engine->LoadScene(app::kMainScene);
        Frames(2);
        map = engine->Find("MapCtrl")->GetComponent<app::MapCtrl>();
        menu = engine->Find("LocMenuCtrl")->GetComponent<app::LocMenuCtrl>();
    }

    // A PNG of the given size in the content folder (also before start-up has named it);
    // returns its length in bytes.
    int64_t WritePicture(const std::string& name, int width, int height) {
        auto png = PictureBytes(width, height);
        auto path = dataDir / "data" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), png.size());
        return static_cast<int64_t>(png.size());
    }
    static std::vector<uint8_t> PictureBytes(int width, int height) {
        return engine::Texture2D(width, height).EncodeToPNG();
    }

    std::shared_ptr<engine::Texture2D> Picture() const { return map->MapPicture()->texture; }
    // Runs until the map shows a picture and every marker has been placed.
    bool MapShown() {
        return RunUntil([this] { return Picture() != nullptr; }, 5) && (Frames(4), true);
    }
    std::vector<engine::Vec2> MarkerPositions() const {
        std::vector<engine::Vec2> out;
        for (auto* mark : map->AllMarks) out.push_back(mark->rect.anchoredPosition);
        return out;
    }
};

}  // namespace maintest
