/*
 * Plays a model's "play" state on request and registers the component by name, wired to the
 * model's Animator.
 */
#include "app/kit/model_ani.h"

#include "engine/assets/model.h"

namespace app {

void ModelAni::PlayAni() {
    if (MyAni) MyAni->Play("play");
}

void ModelAni::Register() {
    engine::ModelAsset::RegisterComponent("ModelAni", [](engine::GameObject& root) {
        root.AddComponent<ModelAni>().MyAni = root.GetComponent<engine::Animator>();
    });
}

}  // namespace app
