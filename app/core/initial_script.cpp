/*
 * Start-up runs as one task whose progress lives in state_: odd means the current permission has
 * not been requested yet, the even number after it that it has. A grant leads to the next odd
 * state; the last one loads the login scene and ends the task.
 */
#include "app/core/initial_script.h"

#include "app/core/scene_names.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

using engine::Permission;

void InitialScript::Awake() { engine::Engine::Get().targetFrameRate = 30; }

void InitialScript::Start() { StartTask(PermissionSequence()); }

engine::Task InitialScript::PermissionSequence() {
    // Microphone (states 1, 2), camera (3, 4), storage (5, 6): each asked again every frame
    // until it is granted; the next is not asked for before.
    struct Step {
        const char* permission;
        const char* logLine;
    };
    constexpr Step kSteps[] = {{Permission::Microphone, "MIC"},
                               {Permission::Camera, "CAM"},
                               {Permission::ExternalStorageWrite, "STO"}};
    state_ = 0;
    co_await engine::WaitForSeconds(0.3f);
    state_ = 1;
    while (state_ >= 0) {
        const Step& step = kSteps[(state_ - 1) / 2];
        bool last = state_ >= 5;
        if (Permission::HasUserAuthorizedPermission(step.permission)) {
            if (last) {
                engine::Engine::Get().LoadScene(kLoginScene);
                state_ = -1;
                break;
            }
            co_await engine::WaitForSeconds(0.3f);
            // From 1 or 2 this gives 3, from 3 or 4 it gives 5, so a permission already granted
            // skips its even state.
            state_ = state_ + ((state_ % 2 == 1) ? 2 : 1);
        } else {
            Permission::RequestUserPermission(step.permission);
            engine::Debug::Log(step.logLine);
            // Yields until the frame ends; without it the loop would request again and again
            // within one frame.
            co_await engine::WaitForEndOfFrame{};
            if (state_ % 2 == 1) ++state_;
        }
    }
}

}  // namespace app
