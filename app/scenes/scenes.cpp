#include "app/scenes/scenes.h"

namespace app {

void BuildStartScene();
void BuildLoginScene();
void BuildMainScene();

void RegisterScenes(engine::Engine& eng) {
    eng.RegisterScene(kStartScene, BuildStartScene);
    eng.RegisterScene(kLoginScene, BuildLoginScene);
    eng.RegisterScene(kMainScene, BuildMainScene);
}

}  // namespace app
