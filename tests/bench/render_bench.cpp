// Cost of rendering a typical screen at the design resolution: a full-screen picture behind a
// header, a list of ten rows (card, icon, two labels, a button with its caption), a tab bar and
// a progress ring; about 100 widgets and 30 labels, mixed Chinese and English.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

// Builds one fixed widget tree through small helpers, each adding a child object with its
// component, and times repeated draws of it into the same frame. Two generated pictures serve all
// the sprites, everything hangs under one Canvas object, and two counters passed by reference end
// up in the result's label. The benchmark resets the screen state and creates the engine before
// building. Nothing in the tree changes between draws and the engine is not ticked in the loop, so
// the timed work is Render alone.
std::shared_ptr<Texture2D> Gradient(int w, int h) {
    auto tex = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = tex->pixels().data() + (static_cast<size_t>(y) * w + x) * 4;
            // Integer division keeps the ramp inside a byte: for w = 720 the last column gives 719
            // * 255 / 720 = 254.
            p[0] = static_cast<uint8_t>(x * 255 / w);
            p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = 180;
            p[3] = 255;
        }
    return tex;
}

// Pivot and anchor are both zero, so corner is where the object's own lower left corner goes,
// measured from the parent's; a row's children therefore move with the row.
GameObject& Place(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size) {
    auto& obj = parent.AddChild(name);
    obj.rect.pivot = {0, 0};
    obj.rect.SetFixed({0, 0}, corner, size);
    return obj;
}

Image& AddImage(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size,
                std::shared_ptr<Sprite> sprite, Color color = Color::White()) {
    auto& image = Place(parent, name, corner, size).AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

void AddText(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size,
             const std::string& text, int fontSize, TextAnchor anchor = TextAnchor::MiddleLeft) {
    auto& label = Place(parent, name, corner, size).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = anchor;
    label.color = {0.1f, 0.1f, 0.15f};
}

// Counts widgets (labels included) and labels as it goes, so the label says what was drawn.
void BuildTypicalScreen(Engine& engine, int& widgets, int& labels) {
    // The background has its widget's size, while the 128-pixel icon is placed at 72, 40, 30 and
    // 120, so its uses all need scaling.
    auto background = Sprite::Create(Gradient(720, 1280));
    auto icon = Sprite::Create(Gradient(128, 128));
    auto& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    AddImage(canvas, "Background", {0, 0}, {720, 1280}, background);
    AddImage(canvas, "Header", {0, 1140}, {720, 140}, nullptr, {0.2f, 0.45f, 0.8f});
    AddText(canvas, "Title", {40, 1160}, {640, 100}, "校園學習 Campus <size=36>Learning</size>", 44,
            TextAnchor::MiddleCenter);
    widgets += 3;
    labels += 1;
    for (int i = 0; i < 10; ++i) {
        // Rows are 88 high at a step of 95, leaving gaps of 7. The first ends at 1128, under the
        // header at 1140; the tenth starts at 185, above the 90-high tab bar.
        float y = 1040 - i * 95.0f;
        auto& card =
            AddImage(canvas, "Row", {20, y}, {680, 88}, nullptr, {1, 1, 1, 0.9f}).gameObject();
        AddImage(card, "Icon", {8, 8}, {72, 72}, icon);
        AddText(card, "Name", {96, 44}, {380, 40},
                "第" + std::to_string(i + 1) + "課 詞語練習 Lesson", 26);
        AddText(card, "Hint", {96, 6}, {380, 36}, "Read the new words aloud 朗讀新詞", 20);
        auto& button =
            AddImage(card, "Go", {520, 16}, {140, 56}, nullptr, {0.95f, 0.6f, 0.15f}).gameObject();
        button.AddComponent<Button>();
        AddText(button, "Caption", {0, 0}, {140, 56}, "開始", 26, TextAnchor::MiddleCenter);
        auto& badge = AddImage(card, "Score", {480, 52}, {30, 30}, icon);
        badge.filled = true;
        badge.fillMethod = FillMethod::Radial360;
        // Runs from 0 in the first row to 0.9 in the tenth, so each row draws a different arc.
        badge.fillAmount = 0.1f * i;
        AddImage(card, "Divider", {0, 0}, {680, 2}, nullptr, {0.8f, 0.8f, 0.8f});
        // Card, icon, two labels, button, caption, badge and divider. Keep these sums in step with
        // the calls above, since nothing checks them.
        widgets += 8;
        labels += 3;
    }
    auto& tabs =
        AddImage(canvas, "Tabs", {0, 0}, {720, 90}, nullptr, {0.97f, 0.97f, 0.97f}).gameObject();
    const char* names[] = {"首頁", "地圖", "任務", "我的"};
    for (int i = 0; i < 4; ++i) {
        AddImage(tabs, "TabIcon", {50 + i * 180.0f, 40}, {40, 40}, icon);
        widgets += 2;
        labels += 1;
        AddText(tabs, "TabName", {20 + i * 180.0f, 4}, {100, 34}, names[i], 22,
                TextAnchor::MiddleCenter);
    }
    auto& ring = AddImage(canvas, "Progress", {560, 1150}, {120, 120}, icon);
    ring.filled = true;
    ring.fillMethod = FillMethod::Radial360;
    ring.fillAmount = 0.66f;
    // The tab bar and the ring. The totals come to 3 + 80 + 8 + 2 = 93 widgets and 1 + 30 + 4 = 35
    // labels.
    widgets += 2;
}

void BM_RenderTypicalScreen(benchmark::State& state) {
    Screen::State() = Screen::Data{};
    Engine engine;
    int widgets = 0, labels = 0;
    BuildTypicalScreen(engine, widgets, labels);
    Frame frame(720, 1280);
    Renderer::Get().Render(frame);  // the glyph cache fills on the first frame
    for (auto _ : state) {
        Renderer::Get().Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.SetLabel(std::to_string(widgets) + " widgets, " + std::to_string(labels) +
                   " labels, 720x1280");
}
// Seven runs are reduced to their statistics, which shows the spread without a line for each run.
BENCHMARK(BM_RenderTypicalScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
