/*
 * Implements interface-rectangle layout, component enabling and tasks, and the scene tree's
 * ownership and activity. A parent owns its children through unique_ptr, while parent_ and object_
 * are plain back pointers that must be kept in step with that ownership. Activity is cached in
 * activeInHierarchy_ and copied to each component's objectActive_, so a changed flag or parent is
 * followed by RefreshActiveInHierarchy. PropagateActivation then compares old and new state and
 * tells the engine, which is why callers save the old state before changing anything.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// --- RectTransform ---

Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}
// Holds the opposite corner still and re-derives size and position. With position x 10, width 100
// and pivot 0.5 the edges are -40 and 60; setting the minimum to -20 gives width 80 and position
// 20.
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = {v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y};
}
void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}
Rect RectTransform::Compute(const Rect& p) const {
    float ax0 = p.x + p.width * anchorMin.x, ax1 = p.x + p.width * anchorMax.x;
    float ay0 = p.y + p.height * anchorMin.y, ay1 = p.y + p.height * anchorMax.y;
    // sizeDelta adds to the anchor span: with both anchors at one point it is the full size, with
    // stretched anchors a growth or shrink.
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchor reference point plus the anchored position.
    float refX = ax0 + (ax1 - ax0) * pivot.x, refY = ay0 + (ay1 - ay0) * pivot.y;
    float px = refX + anchoredPosition.x, py = refY + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}
void RectTransform::SetFixed(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}
void RectTransform::SetStretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

// --- Component ---

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake, or while the object is inactive, only the flag is recorded and no OnEnable or
    // OnDisable runs here.
    if (!awoken_ || !object_->activeInHierarchy()) return;
    if (on)
        OnEnable();
    else
        OnDisable();
}

TaskRef Component::StartTask(Task task) {
    auto state = task.State();
    // An empty or already finished task, or one started on a destroyed component, is not handed to
    // the scheduler.
    if (!state || state->done || destroyed_) return TaskRef(state);
    Engine::Get().scheduler().Register(state, this);
    return TaskRef(state);
}

void Component::StopAllTasks() {
    Engine::Get().scheduler().CancelOwnedBy(this);
}

// --- GameObject ---

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // nothing below can have changed either
    activeInHierarchy_ = now;
    for (auto& c : components_) c->objectActive_ = now;
    for (auto& c : children_) c->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    bool was = activeInHierarchy();
    active_ = on;
    RefreshActiveInHierarchy();
    PropagateActivation(was);
}

void GameObject::PropagateActivation(bool wasActive) {
    if (!Engine::Exists()) return;
    bool now = activeInHierarchy();
    if (now && !wasActive) Engine::Get().OnBecameActive(*this);
    if (!now && wasActive) Engine::Get().OnBecameInactive(*this);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    auto self = std::move(*it);
    sib.erase(it);
    // Clamped after the removal, so the upper bound is the number of other siblings and a too
    // large index means last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
}

GameObject& GameObject::AddChild(const std::string& childName) {
    auto c = std::make_unique<GameObject>(childName);
    c->parent_ = this;
    // A new child's own flag is on, so its state in the hierarchy is simply its parent's.
    c->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(c));
    return *children_.back();
}

GameObject& GameObject::AddTemplate(const std::string& childName,
                                    std::function<void(GameObject&)> recipe) {
    GameObject& t = AddChild(childName);
    // Switched off before the recipe runs, so components it adds attach to an inactive object. The
    // recipe is moved into the template only after this use.
    t.active_ = false;
    t.RefreshActiveInHierarchy();
    recipe(t);
    t.SetRecipe(std::move(recipe));
    return t;
}

std::unique_ptr<GameObject> GameObject::Detach(GameObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](auto& p) { return p.get() == &child; });
    if (it == children_.end()) return nullptr;
    auto out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    bool was = activeInHierarchy();
    Engine& e = Engine::Get();
    // Owns this object between the two parents; without it, removal from the old list would free
    // the object in the middle of the call.
    std::unique_ptr<GameObject> self = parent_ ? parent_->Detach(*this) : e.ReleaseRoot(*this);
    if (!self) return;
    if (newParent) {
        self->parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        e.AdoptRoot(std::move(self));
    }
    RefreshActiveInHierarchy();
    PropagateActivation(was);
}

GameObject* GameObject::FindChild(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->destroyed_ || c->name != head) continue;
        if (slash == std::string::npos) return c.get();
        // A failed deeper search goes on to the next sibling of the same name: with two children
        // A, "A/B" finds B under the second when the first has none.
        if (GameObject* deeper = c->FindChild(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

void GameObject::ForEach(const std::function<void(GameObject&)>& fn) {
    fn(*this);
    // Indexing with the size read again each time lets fn append children, which are then visited
    // too; iterators could be invalidated.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEach(fn);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // The back pointer and activity are set before Register, so the engine receives a component
    // that already knows its object.
    c->object_ = this;
    c->objectActive_ = activeInHierarchy_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (Engine::Exists()) Engine::Get().Register(ref);
}

}  // namespace engine
