#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class Component;

/// Runs the world's timed sequences: resumes each when its wait is due, at the two
/// points of the frame (after the per-frame handlers; at the end of the frame).
/// A sequence belongs to an owner component and ends with it.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : time_(&time) {}
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    /// Starts `seq` now: it runs until its first wait. Returns its id (0 when it ended at once).
    uint64_t start(const Component* owner, std::string name, Sequence seq);
    /// Ends every sequence of `owner` with `name`. A sequence that stops itself
    /// runs on to its next wait and is freed after that.
    void stop(const Component* owner, const std::string& name);
    /// Ends every sequence of `owner`.
    void stopAll(const Component* owner);
    /// Ends every sequence.
    void stopEverything();
    /// True while a sequence of `owner` named `name` runs.
    bool isRunning(const Component* owner, const std::string& name) const;
    /// Sequences not yet ended.
    size_t runningCount() const;

    /// Resumes the sequences whose wait is due after the per-frame handlers.
    void resumeDue();
    /// Resumes the sequences waiting for the end of this frame.
    void resumeEndOfFrame();

    /// Called by the awaitables: the running sequence suspends on `w` at handle `h`.
    void suspend(const Wait& w, std::coroutine_handle<> h);
    /// The scheduler whose sequence is executing on this thread, or nullptr.
    static SequenceScheduler* current();

private:
    struct Entry {
        uint64_t id = 0;
        const Component* owner = nullptr;
        std::string name;
        Sequence root;
        std::coroutine_handle<> resumePoint;  ///< innermost suspended frame of the chain
        WaitKind kind = WaitKind::NextFrame;
        double target = 0.0;
        std::function<bool()> condition;
        uint64_t issuedFrame = 0;
        bool issuedAtEndOfFrame = false;
        double baseGame = 0.0;  ///< start of the next game-time wait
        double baseReal = 0.0;  ///< start of the next real-time wait
        bool dead = false;
        bool executing = false;
    };
    void run(Entry& e);
    void kill(Entry& e);
    void sweep();
    bool due(const Entry& e, bool endPhase) const;

    const Time* time_;
    uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* running_ = nullptr;
    bool inEndPhase_ = false;
};

}  // namespace engine
