// Writes the game's icon as PNG files at the usual hicolor sizes:
//   sprint-make-icons OUTDIR NAME  ->  OUTDIR/NxN/apps/NAME.png
#include <cstdio>
#include <filesystem>
#include <string>

#include "IconPainter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// Stops at the first size that fails and returns 1, leaving the smaller icons already written in
// place; a wrong argument count returns 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sprint-make-icons OUTDIR NAME\n");
        return 2;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string s = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (s + "x" + s) / "apps";
        std::error_code ec;
        // A folder that exists already is no error, so the icons can be written again over old
        // ones.
        std::filesystem::create_directories(dir, ec);
        const std::string file = (dir / (std::string(argv[2]) + ".png")).string();
        const auto pixels = IconPainter::paint(size);
        // The last argument is the bytes per row: 4 channels a pixel, so 64 for the 16-pixel icon.
        if (ec || !stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "sprint-make-icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
