#include "engine/app/DrawPacer.h"

namespace engine {

bool DrawPacer::shouldDraw(double seconds, bool live, bool last) {
    if (frames_ == drawnAt_) return false;  // nothing new since the last picture
    if (!last && idle(seconds, live) && frames_ - drawnAt_ < IDLE_DRAW_EVERY) return false;
    drawnAt_ = frames_;
    return true;
}

}  // namespace engine
