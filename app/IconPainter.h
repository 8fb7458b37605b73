#pragma once
#include <cstdint>
#include <vector>

/// The game's icon, painted by code at any size: a blue rounded tile holding a red-brown
/// running track with white lane lines around a green infield.
class IconPainter {
public:
    /// `size` × `size` RGBA pixels (8 bits a channel, rows top to bottom), smoothed edges;
    /// an empty vector for a size below 1.
    static std::vector<uint8_t> paint(int size);
};
