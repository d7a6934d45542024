#include "app/scenes/scenes.h"

namespace app {

void BuildStartScene();
void BuildLoginScene();
void BuildMainScene();
void BuildMediaTestScene();
void BuildPanoTestScene();

void RegisterScenes(engine::Engine& eng) {
    eng.RegisterScene(kStartScene, BuildStartScene);
    eng.RegisterScene(kLoginScene, BuildLoginScene);
    eng.RegisterScene(kMainScene, BuildMainScene);
    eng.RegisterScene(kMediaTestScene, BuildMediaTestScene);
    eng.RegisterScene(kPanoTestScene, BuildPanoTestScene);
}

}  // namespace app
