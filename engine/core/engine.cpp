/*
 * Owns the object tree and drives it one frame at a time through Tick. Root objects belong to one
 * of two lists, one emptied on a scene change and one kept, while components also sit as raw
 * pointers in waiting and update lists that must be purged before their owners are freed. Start
 * and the update phases follow the order of registration. Destroy and LoadScene only record what
 * is wanted during a frame; Tick carries it out at the end, after the last tasks have resumed.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;

// "Canvas/Button" gives two parts, and an empty path gives one empty part. For the last part slash
// is npos, so the count passed to substr exceeds what is left and is cut at the end of the string.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// True when the object's name is the last part and its ancestors end with the earlier parts.
bool MatchesPath(const GameObject& obj, const std::vector<std::string>& parts) {
    // Compares from the last part upwards: for "Panel/Button" the object must be named Button and
    // its parent Panel, whatever stands above Panel. Running out of ancestors before parts is a
    // mismatch.
    const GameObject* o = &obj;
    for (size_t i = parts.size(); i-- > 0;) {
        if (!o || o->name != parts[i]) return false;
        o = o->parent();
    }
    return true;
}
}  // namespace

Engine::Engine() {
    if (g_engine) throw std::logic_error("only one Engine may exist at a time");
    g_engine = this;
    TaskScheduler::SetCurrent(&scheduler_);
}

Engine::~Engine() {
    // Task frames go first: their locals may point into objects.
    scheduler_.Clear();
    // The raw pointer lists are emptied before the roots that own the components. g_engine stays
    // set until the end, so Engine::Get() still works in destructors that run here.
    updaters_.clear();
    lateUpdaters_.clear();
    pendingAwake_.clear();
    unstarted_.clear();
    sceneRoots_.clear();
    keptRoots_.clear();
    services_.clear();
    ownedServices_.clear();
    TaskScheduler::SetCurrent(nullptr);
    g_engine = nullptr;
}

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no Engine is running");
    return *g_engine;
}
bool Engine::Exists() {
    return g_engine != nullptr;
}

// --- objects ---

GameObject& Engine::CreateObject(const std::string& name) {
    return AdoptRoot(std::make_unique<GameObject>(name));
}

GameObject& Engine::AdoptRoot(std::unique_ptr<GameObject> obj) {
    auto& list = obj->keepAcrossScenes_ ? keptRoots_ : sceneRoots_;
    list.push_back(std::move(obj));
    return *list.back();
}

// Passes ownership to the caller, or gives nullptr when the object is not a root. A caller that
// ignores the result frees the object, which is how FlushDestroyed uses it.
std::unique_ptr<GameObject> Engine::ReleaseRoot(GameObject& obj) {
    for (auto* list : {&sceneRoots_, &keptRoots_}) {
        auto it =
            std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &obj; });
        if (it != list->end()) {
            auto out = std::move(*it);
            list->erase(it);
            return out;
        }
    }
    return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent()) root = root->parent();
    if (root->keepAcrossScenes_) return;
    auto owned = ReleaseRoot(*root);
    if (!owned) return;
    // Set between the release and the adoption, because AdoptRoot picks the list by this flag.
    owned->keepAcrossScenes_ = true;
    AdoptRoot(std::move(owned));
}

// Flags the whole subtree and cancels its components' tasks at once, but frees nothing: pointers
// to these objects stay valid until FlushDestroyed.
void Engine::MarkDestroyed(GameObject& obj) {
    obj.ForEach([this](GameObject& o) {
        o.destroyed_ = true;
        for (auto& c : o.components_) {
            c->destroyed_ = true;
            scheduler_.CancelOwnedBy(c.get());
        }
    });
}

void Engine::Destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    MarkDestroyed(obj);
    destroyQueue_.push_back(&obj);
}

void Engine::Destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    scheduler_.CancelOwnedBy(&c);
    destroyComponentQueue_.push_back(&c);
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more, and those land in the emptied queues for another round. The loop
    // ends when a round has added nothing.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        auto comps = std::move(destroyComponentQueue_);
        destroyQueue_.clear();
        destroyComponentQueue_.clear();
        // Only the topmost destroyed objects are freed; their subtrees go with them.
        std::erase_if(objects,
                      [](GameObject* o) { return o->parent() && o->parent()->destroyed_; });
        // Components of a destroyed object are reached by the walk over that object below; keeping
        // them here too would call their OnDestroy twice.
        std::erase_if(comps, [](Component* c) { return c->object_->destroyed_; });
        for (Component* c : comps)
            if (c->awoken_) c->OnDestroy();
        for (GameObject* o : objects)
            o->ForEach([](GameObject& x) {
                for (auto& c : x.components_)
                    if (c->awoken_) c->OnDestroy();
            });
        // These lists must be purged while the components still exist, since the test reads each
        // component's flag and the lists would otherwise keep dangling pointers.
        std::erase_if(updaters_, [](Component* c) { return c->destroyed_; });
        std::erase_if(lateUpdaters_, [](Component* c) { return c->destroyed_; });
        std::erase_if(pendingAwake_, [](Component* c) { return c->destroyed_; });
        std::erase_if(unstarted_, [](Component* c) { return c->destroyed_; });
        for (Component* c : comps)
            std::erase_if(c->object_->components_, [c](auto& p) { return p.get() == c; });
        for (GameObject* o : objects) {
            if (o->parent())
                o->parent()->Detach(*o);
            else
                ReleaseRoot(*o);
        }
    }
}

// Gives the first match among active objects, with scene roots searched before kept ones. The walk
// has no early exit, so the test on found keeps a later match from replacing the first.
GameObject* Engine::Find(const std::string& path) const {
    auto parts = SplitPath(path);
    GameObject* found = nullptr;
    for (GameObject* root : Roots()) {
        root->ForEach([&](GameObject& o) {
            if (!found && !o.destroyed_ && o.activeInHierarchy() && MatchesPath(o, parts))
                found = &o;
        });
        if (found) break;
    }
    return found;
}

// Unlike Find, this also returns inactive objects.
std::vector<GameObject*> Engine::FindAll(const std::string& path) const {
    auto parts = SplitPath(path);
    std::vector<GameObject*> out;
    for (GameObject* root : Roots())
        root->ForEach([&](GameObject& o) {
            if (!o.destroyed_ && MatchesPath(o, parts)) out.push_back(&o);
        });
    return out;
}

std::vector<GameObject*> Engine::Roots() const {
    std::vector<GameObject*> out;
    for (auto& r : sceneRoots_)
        if (!r->destroyed_) out.push_back(r.get());
    for (auto& r : keptRoots_)
        if (!r->destroyed_) out.push_back(r.get());
    return out;
}

// Components and children are not copied from the template: its recipe is run again on the new
// object to build them. Parent and active state are set before that, so components register
// against the right state, and the scope holds back Awake until the recipe has finished.
GameObject& Engine::Instantiate(const GameObject& tmpl, GameObject* parent) {
    BuildScope scope;
    auto copy = std::make_unique<GameObject>(tmpl.name);
    copy->tag = tmpl.tag;
    copy->layer = tmpl.layer;
    copy->rect = tmpl.rect;
    copy->transform = tmpl.transform;
    copy->recipe_ = tmpl.recipe_;
    copy->active_ = tmpl.active_;
    GameObject* raw = copy.get();
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(std::move(copy));
    } else {
        AdoptRoot(std::move(copy));
    }
    raw->RefreshActiveInHierarchy();
    if (tmpl.recipe_) (*tmpl.recipe_)(*raw);
    return *raw;
}

Engine::BuildScope::BuildScope() {
    ++Get().buildDepth_;
}
// Only the outermost scope wakes components, so nested Instantiate calls wait for the whole build.
// Those on inactive objects are dropped from the list here and are woken by OnBecameActive later.
Engine::BuildScope::~BuildScope() {
    Engine& e = Get();
    if (--e.buildDepth_ > 0) return;
    auto pending = std::move(e.pendingAwake_);
    e.pendingAwake_.clear();
    for (Component* c : pending)
        if (!c->destroyed_ && !c->awoken_ && c->object_->activeInHierarchy()) e.Awaken(*c);
}

void Engine::Register(Component& c) {
    c.order_ = nextOrder_++;
    if (c.updates_) updaters_.push_back(&c);
    if (c.lateUpdates_) lateUpdaters_.push_back(&c);
    unstarted_.push_back(&c);
    if (buildDepth_ > 0)
        pendingAwake_.push_back(&c);
    else if (c.object_->activeInHierarchy())
        Awaken(c);
}

void Engine::Awaken(Component& c) {
    // Set before the call, so that an activation from inside Awake does not run Awake again. The
    // state is tested afterwards because Awake may have disabled or destroyed the component.
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy()) c.OnEnable();
}

void Engine::OnBecameActive(GameObject& obj) {
    // Collected first, because the callbacks below may add components or children while the tree
    // would still be being walked.
    std::vector<Component*> comps;
    obj.ForEach([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components_) comps.push_back(c.get());
    });
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            if (buildDepth_ == 0) Awaken(*c);
        } else if (c->enabled_) {
            c->OnEnable();
        }
    }
}

void Engine::OnBecameInactive(GameObject& obj) {
    obj.ForEach([&](GameObject& o) {
        for (auto& c : o.components_)
            if (c->awoken_ && c->enabled_ && !c->destroyed_) c->OnDisable();
    });
}

// --- scenes ---

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Debug::LogError("scene not registered: " + name);
        return;
    }
    // The last valid request in a frame wins; a name that is not registered leaves an earlier
    // request standing.
    requestedScene_ = name;
}

void Engine::ClearScene() {
    // Destroy only marks and queues, so sceneRoots_ does not change under this loop; the flush
    // then removes the roots.
    for (auto& r : sceneRoots_) Destroy(*r);
    FlushDestroyed();
}

void Engine::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        Debug::LogError("scene not registered: " + name);
        return;
    }
    ClearScene();
    activeScene_ = name;
    // Closes after the builder returns, so Awake sees the complete scene.
    BuildScope scope;
    it->second();
}

void Engine::SwapSceneIfRequested() {
    if (requestedScene_.empty()) return;
    std::string name = std::move(requestedScene_);
    // Cleared before loading, so a LoadScene call made while the new scene is built or woken is
    // kept for the next frame.
    requestedScene_.clear();
    LoadSceneNow(name);
}

// --- frame ---

void Engine::RemoveService(FrameService* s) {
    std::erase(services_, s);
}

bool Engine::ServicesBusy() const {
    return std::any_of(services_.begin(), services_.end(), [](auto* s) { return s->Busy(); });
}

// The limit goes to each busy service in turn and is not shared: with three busy and 0.1, each is
// given 0.1.
void Engine::WaitForServices(double maxSeconds) {
    for (auto* s : services_)
        if (s->Busy()) s->WaitForProgress(maxSeconds);
}

// Start for the components not started yet that are awake, active and enabled, in creation
// order; only those wait in the list, so a frame with nothing new to start costs nothing here.
void Engine::RunStarts() {
    const size_t n = unstarted_.size();  // components added during the pass wait for the next frame
    for (size_t i = 0; i < n && i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so Start runs once per component. Components skipped above stay in
        // the list and are tried again next frame.
        c->started_ = true;
        c->Start();
    }
    std::erase_if(unstarted_, [](Component* c) { return c->started_ || c->destroyed_; });
}

void Engine::RunUpdates(const std::vector<Component*>& list, void (Component::*phase)()) {
    const size_t n = list.size();  // components added during the pass wait for the next frame
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        (c->*phase)();
    }
}

void Engine::Tick(float dt) {
    ++frameCount_;
    deltaTime_ = dt;
    time_ += dt;
    scheduler_.SetClock(frameCount_, time_);

    // 1. The backend feeds input for this frame.
    if (onBeginFrame) onBeginFrame();
    // 2. Start for components seen active for the first time, then Update, in creation order.
    RunStarts();
    RunUpdates(updaters_, &Component::Update);
    // 3. Completed platform work becomes visible; tasks whose wait is over resume.
    for (auto* s : services_) s->Poll();
    scheduler_.ResumeReady();
    // 4. LateUpdate.
    RunUpdates(lateUpdaters_, &Component::LateUpdate);
    // 5. Render, when the backend wants a picture.
    if (onRender) onRender();
    // 6. Tasks waiting for the end of the frame.
    scheduler_.ResumeEndOfFrame();
    // 7. Deferred destruction, then a requested scene change.
    FlushDestroyed();
    // The new scene is woken here, but its first Start and Update come with the next Tick.
    SwapSceneIfRequested();
}

}  // namespace engine
