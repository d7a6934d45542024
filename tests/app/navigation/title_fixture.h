// The main scene with its title menu against a loopback school server: the screens' controllers
// and the media folder's pictures, served or refused per file.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/core/widgets.h"
#include "app/navigation/ext_ctrl.h"
#include "app/navigation/news_ctrl.h"
#include "app/navigation/show_rec_ctrl.h"
#include "app/navigation/title_menu_ctrl.h"
#include "tests/app/navigation/main_fixture.h"

namespace maintest {

struct TitleFixture : MainFixture {
    app::TitleMenuCtrl* title = nullptr;
    app::NewsCtrl* news = nullptr;
    app::ExtCtrl* ext = nullptr;
    app::ShowRecCtrl* records = nullptr;

    void EnterTitleMain(int simplified = 0) {
        WritePicture("maps/m.png", 10, 10);
        EnterMain({Map("Campus", "maps/m.png", 0, {Point(1, "Library", "0", "0")})}, simplified);
        ASSERT_TRUE(MapShown());
        title = Controller<app::TitleMenuCtrl>("TitleMenuCtrl");
        news = Controller<app::NewsCtrl>("NewsCtrl");
        ext = Controller<app::ExtCtrl>("ExtCtrl");
        records = Controller<app::ShowRecCtrl>("ShowRecCtrl");
    }
    template <typename T>
    T* Controller(const std::string& name) {
        return engine->FindAll(name).front()->GetComponent<T>();
    }

    // GETs of the media file answer with a PNG of the given width (and height 10); counts them.
    std::atomic<int> downloads{0};
    void ServePicture(const std::string& file, int width) {
        const auto png = PictureBytes(width, 10);
        server.Get("/public/orvela//" + file, [this, png](const auto&, httplib::Response& res) {
            ++downloads;
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
    }
    // GETs of the media file fail, so a fetch of it keeps the download hint up while it retries.
    void RefusePicture(const std::string& file) {
        server.Get("/public/orvela//" + file, [this](const auto&, httplib::Response& res) {
            ++downloads;
            res.status = 503;
        });
    }
    static int Width(const std::shared_ptr<engine::Texture2D>& picture) {
        return picture ? picture->width() : -1;
    }
};

}  // namespace maintest
