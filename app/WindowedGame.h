#pragma once
#include <cstdint>
#include <string>

/// The game in a window: the Track scene on the real preference store, driven by logic
/// frames of 1/60 s of wall-clock time (at most 5 catch-up frames before each drawing),
/// drawn after the frames with OpenGL, with SDL's keyboard, mouse, touch, game
/// controllers and sound. This is the one place the wall clock is read.
class WindowedGame {
public:
    /// How a run is set up.
    struct Options {
        std::string dataDir;       ///< the save folder (see DataDir)
        long maxFrames = -1;       ///< stop after this many logic frames; -1: until the window closes
        std::string finalShot;     ///< when set, the last drawn frame is saved here as PNG
        bool hidden = false;       ///< open the window hidden (smoke tests)
        uint64_t seed = 0;         ///< the world's random seed; 0: from the clock
        std::string leaderboardUrl;  ///< the leaderboard service; empty: the stored setting or offline
    };
    /// Exit code of run() when this machine has no display to open a window on.
    static constexpr int NO_DISPLAY = 3;

    /// Plays until the window is closed (or maxFrames); returns the exit code: 0 after a
    /// normal end, NO_DISPLAY without a display, 1 on any other failure (explained on stderr).
    static int run(const Options& options);
};
