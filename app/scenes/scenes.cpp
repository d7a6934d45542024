#include "app/scenes/scenes.h"

#include "app/kit/model_ani.h"
#include "app/scenes/keyboard_keys.h"
#include "engine/core/engine.h"

namespace app {

void BuildStartScene();
void BuildLoginScene();
void BuildMainScene();
void BuildMediaTestScene();
void BuildPanoTestScene();

namespace {

// The scene builder, then the keyboard's keys for the buttons it made.
template <void (*build)()>
void WithKeys() {
    build();
    for (engine::GameObject* root : engine::Engine::Get().Roots()) AssignKeys(*root);
}

}  // namespace

void RegisterScenes(engine::Engine& eng) {
    eng.RegisterScene(kStartScene, WithKeys<BuildStartScene>);
    eng.RegisterScene(kLoginScene, WithKeys<BuildLoginScene>);
    eng.RegisterScene(kMainScene, WithKeys<BuildMainScene>);
    eng.RegisterScene(kMediaTestScene, WithKeys<BuildMediaTestScene>);
    eng.RegisterScene(kPanoTestScene, WithKeys<BuildPanoTestScene>);
    // Components the models of asset bundles name, as the scenes' own scripts would be.
    ModelAni::Register();
}

}  // namespace app
