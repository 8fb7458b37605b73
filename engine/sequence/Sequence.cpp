/*
 * Builds the wait values that sequences co_await and passes each suspended coroutine to the
 * scheduler that is running it.
 */
#include "engine/sequence/Sequence.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/sequence/SequenceScheduler.h"

namespace engine {

void Wait::await_suspend(std::coroutine_handle<> h) {
    SequenceScheduler* s = SequenceScheduler::current();
    // The current scheduler is set only while it runs a sequence; without one, nothing would ever
    // resume `h`, so the process aborts.
    if (!s) {
        Log::write("Sequence waited outside its scheduler");
        std::abort();
    }
    s->suspend(*this, h);
}

Wait waitSeconds(double seconds) { return Wait{WaitKind::GameSeconds, seconds, {}}; }
Wait waitRealSeconds(double seconds) { return Wait{WaitKind::RealSeconds, seconds, {}}; }
Wait nextFrame() { return Wait{WaitKind::NextFrame, 0.0, {}}; }
Wait endOfFrame() { return Wait{WaitKind::EndOfFrame, 0.0, {}}; }
Wait waitUntil(std::function<bool()> condition) { return Wait{WaitKind::Until, 0.0, std::move(condition)}; }

}  // namespace engine
