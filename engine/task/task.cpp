/*
 * Keeps suspended coroutines in a list and resumes them in passes. An awaiter records in the
 * task's state what it waits for, with the scheduler's step and frame; a later pass tests that
 * record and resumes the task once the wait is over. A parent is not resumed directly by its
 * sub-task: the sub-task is registered as a task of its own, and the parent's wait polls its done
 * flag.
 */
#include "engine/task/task.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace engine {
namespace {
TaskScheduler* g_scheduler = nullptr;
TaskScheduler& FallbackScheduler() {
    static TaskScheduler s;
    return s;
}
}  // namespace

TaskState::~TaskState() {
    // The final suspend keeps a finished frame in existence, so it is freed here whether the body
    // ended or not.
    if (handle) handle.destroy();
}

Task Task::promise_type::get_return_object() {
    auto s = std::make_shared<TaskState>();
    s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
    // A raw pointer, since the state owns the frame this promise lives in; a shared one would form
    // a cycle and neither would be freed.
    state = s.get();
    return Task(std::move(s));
}

std::suspend_always Task::promise_type::final_suspend() noexcept {
    state->done = true;
    state->wait = WaitKind::None;
    return {};
}

// After the log the coroutine goes on to its final suspend, so a task that throws counts as done
// and whoever awaits it continues.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("task ended by exception: ") + e.what());
    } catch (...) {
        Debug::LogError("task ended by an unknown exception");
    }
}

Task::SubTaskAwaiter Task::operator co_await() && { return SubTaskAwaiter{std::move(state_)}; }

void Task::SubTaskAwaiter::await_suspend(std::coroutine_handle<promise_type> h) {
    TaskScheduler& sch = TaskScheduler::Current();
    TaskState& parent = *h.promise().state;
    parent.wait = WaitKind::Task;
    parent.suspendedAtStep = sch.Step();
    parent.suspendedAtFrame = sch.Frame();
    parent.awaited = sub;
    sch.Register(sub, parent.owner);
}

TaskState& WaitBase::Suspend(std::coroutine_handle<Task::promise_type> h, WaitKind kind) {
    TaskScheduler& sch = TaskScheduler::Current();
    TaskState& s = *h.promise().state;
    s.wait = kind;
    s.suspendedAtStep = sch.Step();
    s.suspendedAtFrame = sch.Frame();
    return s;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskState& s = Suspend(h, WaitKind::Seconds);
    s.resumeAt = TaskScheduler::Current().Time() + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskState& s = Suspend(h, WaitKind::Until);
    s.until = std::move(predicate);
}

void WaitForTask::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    TaskState& s = Suspend(h, WaitKind::Task);
    s.awaited = other.Lock();
}

TaskScheduler& TaskScheduler::Current() { return g_scheduler ? *g_scheduler : FallbackScheduler(); }
void TaskScheduler::SetCurrent(TaskScheduler* s) { g_scheduler = s; }

void TaskScheduler::Register(std::shared_ptr<TaskState> state, Component* owner) {
    if (!state || state->done) return;
    // A sub-task awaited during the eager start had no owner yet: it shares its parent's.
    for (TaskState* s = state.get(); s; s = s->awaited.get())
        if (!s->owner) s->owner = owner;
    // List order decides how soon a parent notices: a sub-task listed before it can end and
    // release it within one ResumeReady, one listed after it only in a later one.
    if (std::find(tasks_.begin(), tasks_.end(), state) == tasks_.end())
        tasks_.push_back(std::move(state));
}

void TaskScheduler::Resume(TaskState& s) {
    // The old wait is cleared before the resume, because the body may record its next wait in
    // these same fields before resume() returns.
    s.wait = WaitKind::None;
    s.until = nullptr;
    s.awaited.reset();
    s.running = true;
    s.handle.resume();
    s.running = false;
}

bool TaskScheduler::WaitIsOver(TaskState& s) const {
    switch (s.wait) {
        case WaitKind::NextFrame: return frame_ > s.suspendedAtFrame;
        case WaitKind::Seconds: return time_ >= s.resumeAt;
        case WaitKind::Until: return !s.until || s.until();
        // An empty awaited state means the other task was already gone when the wait began, which
        // counts as ended.
        case WaitKind::Task: return !s.awaited || s.awaited->done;
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void TaskScheduler::ResumePass(bool endOfFrame) {
    // Tasks that suspend during this pass wait for a later one.
    const uint64_t step = ++step_;
    // A resumed body can register or cancel tasks and so change tasks_. The copy keeps the loop
    // valid and its states alive; the cancelled flag tells it which to skip.
    auto snapshot = tasks_;
    for (auto& sp : snapshot) {
        TaskState& s = *sp;
        // If this pass is step 6, a task that suspends during it carries 6 and is skipped until
        // step 7.
        if (s.done || s.cancelled || s.suspendedAtStep >= step) continue;
        bool ready = endOfFrame ? s.wait == WaitKind::EndOfFrame : WaitIsOver(s);
        if (ready) Resume(s);
    }
    Prune();
}

void TaskScheduler::ResumeReady() { ResumePass(false); }
void TaskScheduler::ResumeEndOfFrame() { ResumePass(true); }

void TaskScheduler::CancelOwnedBy(const Component* owner) {
    for (auto& s : tasks_)
        if (s->owner == owner) s->cancelled = true;
    Prune();
}

void TaskScheduler::Prune() {
    std::erase_if(tasks_, [](const auto& s) { return s->done || s->cancelled; });
}

void TaskScheduler::Clear() { tasks_.clear(); }

}  // namespace engine
