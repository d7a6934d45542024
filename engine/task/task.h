// Resumable tasks on C++20 coroutines.
//
// A task starts eagerly: its body runs up to the first co_await before the call that created it
// returns. It is then handed to a component with Component::StartTask, which makes the component
// its owner; destroying the owner destroys the task's frame at its current wait (locals are
// destroyed normally). Waits are checked by the scheduler at fixed points of the frame (see
// Engine::Tick): end-of-frame waits at the end of the frame, every other wait after Update.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until, Task };

// Shared between the Task handle, the scheduler and awaiters. Owns the coroutine frame.
struct TaskState {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;
    bool done = false;
    bool running = false;
    bool cancelled = false;
    WaitKind wait = WaitKind::None;
    uint64_t suspendedAtStep = 0;  // scheduler step counter at suspension
    int64_t suspendedAtFrame = 0;
    float resumeAt = 0;  // game time, for Seconds
    std::function<bool()> until;
    std::shared_ptr<TaskState> awaited;  // for WaitKind::Task
    ~TaskState();
};

class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        Task get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool Done() const { return !state_ || state_->done; }
    const std::shared_ptr<TaskState>& State() const { return state_; }

    // `co_await SubTask()` runs the sub-task (already started) and resumes when it has ended.
    struct SubTaskAwaiter {
        std::shared_ptr<TaskState> sub;
        bool await_ready() const noexcept { return sub->done; }
        void await_suspend(std::coroutine_handle<promise_type> h);
        void await_resume() const noexcept {}
    };
    SubTaskAwaiter operator co_await() &&;

private:
    explicit Task(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
    std::shared_ptr<TaskState> state_;
};

// A handle to a started task that does not keep it alive.
class TaskRef {
public:
    TaskRef() = default;
    explicit TaskRef(const std::shared_ptr<TaskState>& s) : state_(s) {}
    bool Done() const {
        auto s = state_.lock();
        return !s || s->done;
    }
    std::shared_ptr<TaskState> Lock() const { return state_.lock(); }

private:
    std::weak_ptr<TaskState> state_;
};

// Common awaiter shape: records the wait in the suspended task's state.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
protected:
    static TaskState& Suspend(std::coroutine_handle<Task::promise_type> h, WaitKind kind);
};

struct WaitNextFrame : WaitBase {
    void await_suspend(std::coroutine_handle<Task::promise_type> h) { Suspend(h, WaitKind::NextFrame); }
};
struct WaitForEndOfFrame : WaitBase {
    void await_suspend(std::coroutine_handle<Task::promise_type> h) { Suspend(h, WaitKind::EndOfFrame); }
};
// N seconds of game time from the moment of the wait.
struct WaitForSeconds : WaitBase {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
};
// Checked once per frame, after Update, from the next frame on.
struct WaitUntil : WaitBase {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
};
// Until another started task has ended (immediately when it already has).
struct WaitForTask : WaitBase {
    TaskRef other;
    explicit WaitForTask(TaskRef t) : other(std::move(t)) {}
    bool await_ready() const noexcept { return other.Done(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

// Anything with `bool isDone() const` (web requests, file loads) can be awaited.
template <typename T>
concept Completable = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};
template <Completable T>
WaitUntil operator co_await(T& op) {
    return WaitUntil([&op] { return op.isDone(); });
}

// The scheduler of all suspended tasks, in the order they were registered.
class TaskScheduler {
public:
    // The scheduler that awaiters register with: the running engine's.
    static TaskScheduler& Current();
    static void SetCurrent(TaskScheduler* s);
    // Game clock as of the current step, set by the frame before each resume pass.
    void SetClock(int64_t frame, float time) { frame_ = frame; time_ = time; }
    void Register(std::shared_ptr<TaskState> state, Component* owner);
    // Resume every task whose wait (other than end of frame) is over.
    void ResumeReady();
    void ResumeEndOfFrame();
    void CancelOwnedBy(const Component* owner);
    void Clear();
    size_t Count() const { return tasks_.size(); }
    uint64_t Step() const { return step_; }
    int64_t Frame() const { return frame_; }
    float Time() const { return time_; }

private:
    void Resume(TaskState& s);
    bool WaitIsOver(TaskState& s) const;
    void ResumePass(bool endOfFrame);
    void Prune();
    std::vector<std::shared_ptr<TaskState>> tasks_;
    uint64_t step_ = 1;
    int64_t frame_ = 0;
    float time_ = 0;
};

}  // namespace engine
