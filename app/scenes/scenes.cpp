#include "app/scenes/scenes.h"

namespace app {

void BuildStartScene();
void BuildLoginScene();

void RegisterScenes(engine::Engine& eng) {
    eng.RegisterScene(kStartScene, BuildStartScene);
    eng.RegisterScene(kLoginScene, BuildLoginScene);
}

}  // namespace app
