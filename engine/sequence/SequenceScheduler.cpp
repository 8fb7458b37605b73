/*
 * Runs coroutines cooperatively, one entry per started sequence. run resumes an entry's innermost
 * frame; when that frame awaits, it calls back into suspend, which records the next wait on the
 * running entry. Twice a frame the resume passes ask due about each entry and run those that are
 * ready. Ended entries are only marked dead, and sweep removes them once no sequence is executing,
 * so references and indices held further up the stack stay usable.
 */
#include "engine/sequence/SequenceScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
thread_local SequenceScheduler* tCurrent = nullptr;
// Absorbs rounding in summed frame times: ten steps of 0.1 add up to 0.9999999999999999, which
// would otherwise miss a target of 1.0 and cost a frame.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

SequenceScheduler* SequenceScheduler::current() { return tCurrent; }

SequenceScheduler::~SequenceScheduler() { entries_.clear(); }

uint64_t SequenceScheduler::start(const Component* owner, std::string name, Sequence seq) {
    if (!seq.valid()) return 0;
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = owner;
    e->name = std::move(name);
    // Must be read before the move below, which leaves `seq` empty.
    e->resumePoint = seq.handle();
    e->root = std::move(seq);
    e->baseGame = time_->time();
    e->baseReal = time_->realTime();
    // Entries live on the heap, so this reference survives growth of entries_ when the sequence
    // starts others.
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    run(ref);
    // Copied out before sweep, which may free the entry.
    uint64_t id = ref.id;
    bool alive = !ref.dead;
    if (!running_) sweep();
    return alive ? id : 0;
}

void SequenceScheduler::run(Entry& e) {
    // A sequence may start another while it runs, so the outer entry and scheduler are saved and
    // put back.
    Entry* prevRunning = running_;
    SequenceScheduler* prevCurrent = tCurrent;
    running_ = &e;
    tCurrent = this;
    e.executing = true;
    e.resumePoint.resume();
    e.executing = false;
    running_ = prevRunning;
    tCurrent = prevCurrent;
    if (e.root.done()) {
        if (auto ex = e.root.handle().promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& err) {
                Log::write(std::string("Sequence '") + e.name + "' ended by error: " + err.what());
            } catch (...) {
                Log::write(std::string("Sequence '") + e.name + "' ended by an unknown error");
            }
        }
        e.dead = true;
    }
    // Also catches a sequence stopped during its own run; with `executing` now false, its frame
    // can be destroyed.
    if (e.dead) kill(e);
}

void SequenceScheduler::kill(Entry& e) {
    e.dead = true;
    // A frame that is executing can't be destroyed under itself, so it is only marked and run
    // finishes the job.
    if (!e.executing) e.root = Sequence();
}

void SequenceScheduler::suspend(const Wait& w, std::coroutine_handle<> h) {
    Entry& e = *running_;
    e.resumePoint = h;
    e.kind = w.kind;
    e.condition = w.condition;
    e.issuedFrame = time_->frameCount();
    e.issuedAtEndOfFrame = inEndPhase_;
    // Targets build on the base, not on the current time. With base 0, a 1.0 s wait resumed at
    // 1.016 makes 1.0 the next base, so a following 0.5 s wait ends at 1.5 instead of 1.516.
    if (w.kind == WaitKind::GameSeconds)
        e.target = e.baseGame + w.seconds;
    else if (w.kind == WaitKind::RealSeconds)
        e.target = e.baseReal + w.seconds;
}

bool SequenceScheduler::due(const Entry& e, bool endPhase) const {
    if (e.dead || !e.root.valid()) return false;
    // Makes even a zero-second wait last until the next frame.
    bool laterFrame = time_->frameCount() > e.issuedFrame;
    switch (e.kind) {
        case WaitKind::EndOfFrame:
            // A wait issued earlier in the frame ends in this frame's end phase; one issued during
            // the end phase waits for the next frame's.
            return endPhase && (laterFrame || !e.issuedAtEndOfFrame);
        case WaitKind::NextFrame:
            return !endPhase && laterFrame;
        case WaitKind::GameSeconds:
            return !endPhase && laterFrame && time_->time() + TIME_EPSILON >= e.target;
        case WaitKind::RealSeconds:
            return !endPhase && laterFrame && time_->realTime() + TIME_EPSILON >= e.target;
        case WaitKind::Until:
            // An empty condition counts as met.
            return !endPhase && laterFrame && (!e.condition || e.condition());
    }
    return false;
}

void SequenceScheduler::resumeDue() {
    inEndPhase_ = false;
    // Fixed up front, so sequences started during the pass, which have already run to their first
    // wait, are not visited.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (!due(e, false)) continue;
        // The next timed wait starts from the target just reached, or from now.
        e.baseGame = e.kind == WaitKind::GameSeconds ? e.target : time_->time();
        e.baseReal = e.kind == WaitKind::RealSeconds ? e.target : time_->realTime();
        run(e);
    }
    sweep();
}

void SequenceScheduler::resumeEndOfFrame() {
    inEndPhase_ = true;
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (!due(e, true)) continue;
        e.baseGame = time_->time();
        e.baseReal = time_->realTime();
        run(e);
    }
    inEndPhase_ = false;
    sweep();
}

void SequenceScheduler::stop(const Component* owner, const std::string& name) {
    for (auto& e : entries_)
        if (!e->dead && e->owner == owner && e->name == name) kill(*e);
    if (!running_) sweep();
}

void SequenceScheduler::stopAll(const Component* owner) {
    for (auto& e : entries_)
        if (!e->dead && e->owner == owner) kill(*e);
    if (!running_) sweep();
}

void SequenceScheduler::stopEverything() {
    for (auto& e : entries_)
        if (!e->dead) kill(*e);
    if (!running_) sweep();
}

bool SequenceScheduler::isRunning(const Component* owner, const std::string& name) const {
    for (auto& e : entries_)
        if (!e->dead && e->owner == owner && e->name == name) return true;
    return false;
}

size_t SequenceScheduler::runningCount() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e->dead) ++n;
    return n;
}

void SequenceScheduler::sweep() {
    // Frames of sequences stopped while executing are freed now that nothing runs.
    for (auto& e : entries_)
        if (e->dead && !e->executing) e->root = Sequence();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) { return e->dead && !e->executing; }),
                   entries_.end());
}

}  // namespace engine
