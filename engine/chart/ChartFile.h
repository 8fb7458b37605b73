#pragma once
#include <string>

#include "engine/ui/Chart.h"

namespace engine {

/// Writes a chart to an image file with cairo: PNG (pixels) or SVG (vector), chosen by
/// the file name's extension. The picture is ChartLayout's, as the interface draws it.
class ChartFile {
public:
    /// Default picture size in pixels (SVG: points).
    static constexpr int WIDTH = 1600, HEIGHT = 1000;
    /// The face labels ask fontconfig for; any face with the characters stands in.
    static constexpr const char* FONT_FAMILY = "WenQuanYi Micro Hei";
    /// Where that face is installed; tried before asking fontconfig.
    static constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    /// True when `path` ends in ".png" or ".svg" (either case).
    static bool supported(const std::string& path);
    /// Draws `chart` into `path`, `width` × `height`. False with the reason in `error`
    /// (unsupported extension, a size below 1, or cairo's own message) and no file promised.
    static bool write(const Chart& chart, const std::string& path, std::string& error, int width = WIDTH,
                      int height = HEIGHT);
    /// Writes `chart` as a PNG named `stem`-NNN.png (the first number from 001 not taken)
    /// in folder `dir`, made (owner only) when missing. The path written, or empty with the
    /// reason in `error`; nothing existing is overwritten.
    static std::string writeNumbered(const Chart& chart, const std::string& dir, const std::string& stem,
                                     std::string& error);
};

}  // namespace engine
