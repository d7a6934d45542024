// Objects of the scene tree and their components.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/task/task.h"

namespace engine {

class GameObject;
class Engine;

// Placement of an interface object inside its parent's rectangle, in layout units.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float rotationZ = 0;  // degrees, counter-clockwise

    // Corner offsets, derived from (and written back to) anchored position and size delta.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Rectangle of this object given its parent's rectangle (both in the parent's space).
    Rect Compute(const Rect& parent) const;
    // Both anchors at one point and the given size; the usual set-up of a fixed-size widget.
    void SetFixed(Vec2 anchor, Vec2 position, Vec2 size);
    // Stretch over the whole parent rectangle.
    void SetStretch();
};

// Placement of a 3D object relative to its parent.
struct Transform {
    Vec3 localPosition{};
    Quaternion localRotation{};
    Vec3 localScale{1, 1, 1};
};

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return enabled_ && !destroyed_ && objectActive_; }
    bool IsDestroyed() const { return destroyed_; }
    uint64_t creationOrder() const { return order_; }

    // Starts a task owned by this component. The task has already run up to its first wait.
    TaskRef StartTask(Task task);
    void StopAllTasks();

    // Lifecycle, in the engine's order: Awake when the object is first active (or at once
    // when it is added to an active object outside a scene build), Start before the first
    // Update, Update and LateUpdate each frame while active and enabled, OnDestroy when it goes.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Expires when the component is freed; see WeakRef.
    std::weak_ptr<int> LifeToken() const { return life_; }

  private:
    friend class GameObject;
    friend class Engine;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    GameObject* object_ = nullptr;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool objectActive_ = true;  // its object's activeInHierarchy, kept here for the frame's passes
    bool updates_ = true, lateUpdates_ = true;  // declares Update, LateUpdate of its own
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

// A reference to a component that knows when the component has been destroyed, for callers
// that may outlive what they point to (a request calling back a screen that has closed).
template <typename T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* p) : ptr_(p) {
        if (auto* c = dynamic_cast<Component*>(p)) {
            component_ = c;
            life_ = c->LifeToken();
        }
    }
    // nullptr once the component is destroyed (or marked for destruction).
    T* get() const {
        if (!ptr_ || !component_) return ptr_;
        return life_.expired() || component_->IsDestroyed() ? nullptr : ptr_;
    }
    bool given() const { return ptr_ != nullptr; }

  private:
    T* ptr_ = nullptr;
    Component* component_ = nullptr;
    std::weak_ptr<int> life_;
};

class GameObject {
  public:
    // Use Engine::CreateObject or AddChild; objects are owned by their parent or their scene.
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    RectTransform rect;
    Transform transform;

    bool activeSelf() const { return active_; }
    // Active itself and every parent active; kept up to date as flags and parents change.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject& child(size_t i) const { return *children_.at(i); }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    GameObject& AddChild(const std::string& childName);
    // An inactive child built by the recipe; Instantiate makes active copies of it.
    GameObject& AddTemplate(const std::string& childName, std::function<void(GameObject&)> recipe);
    // Moves this object under a new parent (nullptr: a root of the scene it is in).
    void SetParent(GameObject* newParent);

    // A child by name, or a path of names joined by "/", inactive ones included.
    GameObject* FindChild(const std::string& path) const;
    // Depth-first, this object first.
    void ForEach(const std::function<void(GameObject&)>& fn);
    // "Root/Child/Leaf" from the scene root.
    std::string Path() const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // A type that declares no Update (or LateUpdate) of its own needs no call each frame.
        // One it declares out of reach here (private) is called as any other.
        if constexpr (requires { &T::Update; })
            c->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        if constexpr (requires { &T::LateUpdate; })
            c->lateUpdates_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() {
        T* found = nullptr;
        ForEach([&](GameObject& o) {
            if (!found) found = o.GetComponent<T>();
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren() {
        std::vector<T*> out;
        ForEach([&](GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        });
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The recipe from which Instantiate builds a copy of this object (a template).
    using Recipe = std::function<void(GameObject& copy)>;
    void SetRecipe(Recipe recipe) { recipe_ = std::make_shared<Recipe>(std::move(recipe)); }
    bool HasRecipe() const { return recipe_ != nullptr; }

  private:
    friend class Engine;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void PropagateActivation(bool wasActive);
    // Works out activeInHierarchy again here and below, after this object's own flag or parent
    // changed.
    void RefreshActiveInHierarchy();
    std::unique_ptr<GameObject> Detach(GameObject& child);

    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool keepAcrossScenes_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<Recipe> recipe_;
};

}  // namespace engine
