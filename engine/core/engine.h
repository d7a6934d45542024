// The engine: the scene tree, the component registry, the task scheduler and the frame.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/task/task.h"

namespace engine {

// Platform machinery that completes work outside the frame (web requests, file loads, decoders).
// Polled once per frame just before tasks are resumed, so completions are seen there.
class FrameService {
  public:
    virtual ~FrameService() = default;
    virtual void Poll() {}
    // True while work is under way that a headless frame should wait for.
    virtual bool Busy() const { return false; }
    // Block up to maxSeconds of wall-clock time for progress on that work.
    virtual void WaitForProgress(double maxSeconds) {}
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the app runs on. Exactly one exists at a time.
    static Engine& Get();
    static bool Exists();

    // --- objects ---
    // A new root object of the current scene.
    GameObject& CreateObject(const std::string& name);
    void Destroy(GameObject& obj);
    void Destroy(Component& c);
    void DontDestroyOnLoad(GameObject& obj);
    // Active objects only, by name or by a path of names joined by "/" (the first active one
    // in hierarchy order).
    GameObject* Find(const std::string& path) const;
    // Every object matching, active or not, in hierarchy order.
    std::vector<GameObject*> FindAll(const std::string& path) const;
    // Roots: the current scene's, then those kept across scenes.
    std::vector<GameObject*> Roots() const;
    // Builds a copy of a template by running its recipe; the copy is active when the template
    // is, and is named after it.
    GameObject& Instantiate(const GameObject& tmpl, GameObject* parent);

    // While a build scope is open, new components wait for the scope to close before Awake,
    // so that a scene builder can wire their fields first (as a scene file would).
    class BuildScope {
      public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };

    // --- scenes ---
    using SceneBuilder = std::function<void()>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Takes effect at the end of the current frame (or of the next one, outside a frame).
    void LoadScene(const std::string& name);
    // Builds the scene at once; for start-up, outside a frame.
    void LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

    // --- frame ---
    // Runs one frame of the given duration in seconds.
    void Tick(float deltaTime);
    TaskScheduler& scheduler() { return scheduler_; }
    float time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    int64_t frameCount() const { return frameCount_; }
    int targetFrameRate = -1;

    void AddService(FrameService* s) { services_.push_back(s); }
    // The engine's own instance of a service, created on first use and polled every frame.
    template <typename T>
    T& Service() {
        for (auto& s : ownedServices_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        services_.push_back(owned.get());
        ownedServices_.push_back(std::move(owned));
        return ref;
    }
    void RemoveService(FrameService* s);
    bool ServicesBusy() const;
    void WaitForServices(double maxSeconds);
    // Hooks of the frame, set by the backend and the renderer.
    std::function<void()> onBeginFrame;  // step 1: feed input
    std::function<void()> onRender;      // step 5

  private:
    friend class GameObject;
    friend class Component;
    void Register(Component& c);
    void Awaken(Component& c);
    void OnBecameActive(GameObject& obj);
    void OnBecameInactive(GameObject& obj);
    void MarkDestroyed(GameObject& obj);
    void FlushDestroyed();
    void SwapSceneIfRequested();
    void ClearScene();
    void RunStarts();
    void RunUpdates(const std::vector<Component*>& list, void (Component::*phase)());
    GameObject& AdoptRoot(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject& obj);

    std::vector<std::unique_ptr<GameObject>> sceneRoots_;
    std::vector<std::unique_ptr<GameObject>> keptRoots_;
    // In creation order: the components that declare Update, those that declare LateUpdate.
    std::vector<Component*> updaters_, lateUpdaters_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> unstarted_;  // creation order, Start not yet called
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    int buildDepth_ = 0;
    uint64_t nextOrder_ = 1;

    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string requestedScene_;

    TaskScheduler scheduler_;
    std::vector<FrameService*> services_;
    std::vector<std::unique_ptr<FrameService>> ownedServices_;
    float time_ = 0;
    float deltaTime_ = 0;
    int64_t frameCount_ = 0;
};

// The frame clock, as game logic reads it.
struct Time {
    static float deltaTime() { return Engine::Get().deltaTime(); }
    static float time() { return Engine::Get().time(); }
    static int64_t frameCount() { return Engine::Get().frameCount(); }
};

// Free functions in the style game code expects.
inline void Destroy(GameObject& o) {
    Engine::Get().Destroy(o);
}
inline void Destroy(Component& c) {
    Engine::Get().Destroy(c);
}
inline GameObject* Find(const std::string& path) {
    return Engine::Get().Find(path);
}

}  // namespace engine
