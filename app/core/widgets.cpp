/*
 * Small on-screen helpers: the download hint, the version label and the test-mode marker. The
 * download hint is driven by static state, so other code raises it without holding an instance,
 * and Update() turns that state into caption and visibility.
 */
#include "app/core/widgets.h"

#include "app/core/sys_value.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"

namespace app {

bool DownLoadHint::isLoad = false;
float DownLoadHint::failureShownAt_ = -1;

void DownLoadHint::Awake() {
    // Keeps the scene's own caption, which Update() puts back once a failure has been shown.
    if (DownLoadHintText) loadingText_ = DownLoadHintText->text;
}

// The statics outlive the component, so they are cleared here for the next scene's hint.
void DownLoadHint::OnDestroy() {
    isLoad = false;
    failureShownAt_ = -1;
}

void DownLoadHint::ShowFailure() {
    failureShownAt_ = engine::Time::time();
}

const std::string& DownLoadHint::FailureText() {
    static const std::string traditional = "資源下載失敗，請檢查網路後再試一次";
    static const std::string simplified = "资源下载失败，请检查网路后再试一次";
    return SysValue::Pick(traditional, simplified);
}

void DownLoadHint::Update() {
    if (!DownLoadHintRoot) return;
    // A failure of an earlier engine (tests run several in one process) lies in the future.
    const float shownFor = engine::Time::time() - failureShownAt_;
    const bool failing = failureShownAt_ >= 0 && shownFor >= 0 && shownFor < kFailureSeconds;
    // Forgetting it matters: a stale time of 50 would otherwise show up once this clock reached
    // 50.
    if (!failing) failureShownAt_ = -1;
    if (DownLoadHintText) DownLoadHintText->text = failing ? FailureText() : loadingText_;
    const bool show = isLoad || failing;
    if (show != DownLoadHintRoot->activeSelf()) DownLoadHintRoot->SetActive(show);
}

void LogoVersion::Start() {
    if (MyText) MyText->text = "v" + engine::Application::version();
}

void TestModeHint::Awake() { StartTask(InitialSet()); }

engine::Task TestModeHint::InitialSet() {
    co_await engine::WaitForSeconds(0.2f);
    if (SysValue::isTestMode) {
        if (MyHint) MyHint->SetActive(true);
    } else {
        SetEnabled(false);
    }
}

}  // namespace app
