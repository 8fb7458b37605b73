#include <gtest/gtest.h>

#include "engine/app/DrawPacer.h"

namespace {

// Runs `frames` logic frames of 1/60 s from `t`, drawing when the pacer says so; returns the drawings.
int run(engine::DrawPacer& p, double& t, int frames, bool live) {
    int drawn = 0;
    for (int i = 0; i < frames; ++i) {
        t += 1.0 / 60.0;
        p.logicFrame();
        if (p.shouldDraw(t, live)) ++drawn;
    }
    return drawn;
}

TEST(DrawPacer, DrawsEveryFrameInUseAndSlowsDownOnlyWhenIdleAndNothingLive) {
    struct Case {
        const char* what;
        bool live;
        double sinceEvent;  // seconds from the last event to the measured second
        int drawings;       // in the measured second of 60 logic frames
    };
    const Case cases[] = {
        {"just touched", false, 0.0, 60},
        {"touched half a second ago", false, 0.5, 60},
        {"untouched menu", false, 5.0, 60 / int(engine::DrawPacer::IDLE_DRAW_EVERY)},
        {"untouched live race", true, 5.0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DrawPacer p;
        double t = 100.0;
        p.event(t - c.sinceEvent);
        EXPECT_EQ(run(p, t, 60, c.live), c.drawings);
    }
}

TEST(DrawPacer, AnEventBringsTheFullRateBackAtOnce) {
    engine::DrawPacer p;
    double t = 0.0;
    p.event(t);
    run(p, t, 600, false);  // ten seconds untouched: idle
    EXPECT_TRUE(p.idle(t, false));
    p.event(t);
    p.logicFrame();
    EXPECT_TRUE(p.shouldDraw(t + 1.0 / 60.0, false));  // the very next frame is drawn
    EXPECT_EQ(run(p, t, 30, false), 30);
}

TEST(DrawPacer, NeverDrawsTwiceForOneLogicFrameButAlwaysDrawsTheLast) {
    engine::DrawPacer p;
    double t = 0.0;
    p.logicFrame();
    EXPECT_TRUE(p.shouldDraw(t, false));
    EXPECT_FALSE(p.shouldDraw(t, false));  // nothing ran since
    t = 50.0;                              // idle now
    p.logicFrame();
    EXPECT_FALSE(p.shouldDraw(t, false));
    EXPECT_TRUE(p.shouldDraw(t, false, true));
}

}  // namespace
