#pragma once
// Stepwise tasks: C++20 coroutines that run across frames. A Task is lazy and move-only; it
// runs once handed to Component::StartTask (or TaskRunner::Start), which runs it at once up to
// its first wait and then resumes it once its wait is over, in the task pass of the frame:
//
//   engine::Task Blink(GameObject* light) {
//       for (;;) {
//           light->SetActive(!light->activeSelf());
//           co_await engine::WaitSeconds(0.5f);
//       }
//   }
//
// Waits: WaitFrame() (the next frame), WaitSeconds(s) (game time, scaled), WaitRealSeconds(s)
// (real time, unscaled), WaitUntil(condition) (checked at once and then once per frame),
// WaitEndOfFrame() (after LateUpdate), and `co_await OtherTask()`, which runs the other task to
// its end and rethrows what it threw. A task never resumes in the frame it started waiting in,
// except for WaitEndOfFrame and a condition that already holds.
//
// A task keeps its parameters (by value) but not the captures of a lambda it was written as:
// the lambda object is gone after the call. Write task lambdas without captures and pass
// what they need as parameters: `StartTask([](Ball* b) -> Task { ... }(this))`.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                std::coroutine_handle<> next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Task() {
        if (handle) handle.destroy();
    }

    bool valid() const { return static_cast<bool>(handle); }
    bool done() const { return !handle || handle.done(); }

    // Awaiting a task runs it inside the awaiting one; its exception reaches the awaiter.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle}; }
    Awaiter operator co_await() const&& noexcept { return Awaiter{handle}; }

private:
    friend class TaskRunner;
    explicit Task(Handle h) : handle(h) {}
    Handle Release() { return std::exchange(handle, {}); }
    Handle handle;
};

// Names a running task so that it can be stopped; empty when starting failed.
struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

// The flat list of running tasks, resumed once per frame by the frame loop.
class TaskRunner {
public:
    // Runs the task up to its first wait. An owner's tasks stop with it (deactivation,
    // destruction); an ownerless task runs until it ends or the runtime resets.
    static TaskHandle Start(Task task, Component* owner = nullptr);
    // Stops a task (a no-op for one that has ended). A task may stop itself; it then ends when
    // it next suspends.
    static void Stop(TaskHandle handle);
    static void StopAllOf(const Component* owner);
    static bool IsRunning(TaskHandle handle);
    static int RunningCount();

    // Frame loop hooks.
    static void ResumeTasks();
    static void ResumeEndOfFrame();
    static void StopAll();

    // Used by the wait awaitables: register the suspended coroutine with the running task.
    enum class WaitKind : std::uint8_t { Frame, GameTime, RealTime, Until, EndOfFrame };
    static bool Suspend(std::coroutine_handle<> leaf, WaitKind kind, double due,
                        std::function<bool()> until = {});

private:
    static void Resume(std::size_t slot);
    static void Finish(std::size_t slot);
};

namespace detail {
struct WaitAwaiter {
    TaskRunner::WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) const { return TaskRunner::Suspend(h, kind, seconds); }
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    bool await_suspend(std::coroutine_handle<> h) {
        return TaskRunner::Suspend(h, TaskRunner::WaitKind::Until, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};
} // namespace detail

inline detail::WaitAwaiter WaitFrame() {
    return {TaskRunner::WaitKind::Frame};
}
inline detail::WaitAwaiter WaitSeconds(double seconds) {
    return {TaskRunner::WaitKind::GameTime, seconds};
}
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
    return {TaskRunner::WaitKind::RealTime, seconds};
}
inline detail::WaitAwaiter WaitEndOfFrame() {
    return {TaskRunner::WaitKind::EndOfFrame};
}
inline detail::UntilAwaiter WaitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

} // namespace engine
