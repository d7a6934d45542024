#include "app/scenes/scenes.h"

#include "engine/ui/widgets.h"

namespace app {

void RegisterScenes(engine::Engine& eng) {
    eng.RegisterScene(kStartScene, [&eng] {
        auto& canvas = eng.CreateObject("Canvas");
        auto& label = canvas.AddChild("LogoVersion");
        label.AddComponent<engine::Text>().text = "Sorvanta";
    });
}

}  // namespace app
