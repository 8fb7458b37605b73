/*
 * Overwrites every requested output setting on each call, so nothing carries over from the mode
 * asked for before.
 */
#include "game/camera/DisplaySettings.h"

namespace game {

void DisplaySettings::request(std::string_view displayMode) {
    targetFrameRate = -1;
    vSyncCount = 0;
    refreshRate = REFRESH_RATE;
    if (displayMode == WINDOWED) {
        fullScreen = false;
        width = WINDOWED_WIDTH;
        height = WINDOWED_HEIGHT;
    } else {
        fullScreen = true;
        // A screen size of 0 or below becomes 1, keeping the output positive.
        width = screenWidth > 0 ? screenWidth : 1;
        height = screenHeight > 0 ? screenHeight : 1;
    }
    ++revision;
}

}  // namespace game
