#include "app/scenes/scenes.h"

#include "app/mission/model_ani.h"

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
    // Components the models of asset bundles name, as the scenes' own scripts would be.
    ModelAni::Register();
}

}  // namespace app
