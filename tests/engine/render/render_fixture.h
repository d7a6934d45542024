// Interface scenes for the renderer tests, built on the interface tests' world (engine,
// portrait 720 x 1280 screen, a canvas).
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {

struct RenderTest : UiTest {
    Image& Panel(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size, Color color) {
        auto& image = Box(parent, name, corner, size).AddComponent<Image>();
        image.color = color;
        return image;
    }
    Text& Label(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size,
                const std::string& text, int fontSize = 28) {
        auto& label = Box(parent, name, corner, size).AddComponent<Text>();
        label.text = text;
        label.fontSize = fontSize;
        return label;
    }
    Frame Render(int width = 360, int height = 640) {
        return Renderer::Get().Render(width, height);
    }
};

// What Update saw of the input, frame by frame.
struct InputSpy : Component {
    std::vector<std::vector<Touch>> touches;
    std::vector<std::set<std::string>> keysDown;
    std::vector<std::set<std::string>> keysHeld;
    void Update() override {
        touches.push_back(Input::State().touches);
        keysDown.push_back(Input::State().keysDown);
        keysHeld.push_back(Input::State().keys);
    }
};

// Four coloured quadrants (red, green / blue, white from the top) with a dark one-texel frame:
// shows orientation, scaling and cutting at a glance.
inline std::shared_ptr<Texture2D> QuadrantTexture(int size = 16) {
    auto tex = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = tex->pixels().data() + (static_cast<size_t>(y) * size + x) * 4;
            bool right = x >= size / 2, bottom = y >= size / 2;
            bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            uint8_t c[4] = {255, 255, 255, 255};
            if (!bottom && !right) c[1] = c[2] = 0;  // red
            if (!bottom && right) c[0] = c[2] = 0;   // green
            if (bottom && !right) c[0] = c[1] = 0;   // blue
            if (edge) c[0] = c[1] = c[2] = 40;
            std::copy(c, c + 4, p);
        }
    return tex;
}

}  // namespace engine::testing
