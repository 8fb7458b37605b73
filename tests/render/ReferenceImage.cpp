/*
 * Shrinks pictures, reads and writes them as PNG files, and measures or draws how two of them
 * differ. Both boxDownscale overloads check their buffer's size and then share one filter, which
 * works out the weights for each axis, shrinks the rows and then the columns. The comparison and
 * the difference picture judge a pixel by the same largest channel difference, so the red pixels
 * of one are the outliers counted by the other. Shrinking and drawing differences report unusable
 * input by returning an empty image, which callers have to check for.
 */
#include "ReferenceImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The only stb_image implementation of the test program; the writer's lives in the engine's
// screenshot code, which this program links.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include "RenderTestSupport.h"

namespace rendertest {

namespace {

/// One target pixel's share of the source pixels along an axis: the first source index and
/// the weight of every source index from it on (the weights add up to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// Target pixel i covers the source range from i × scale to (i + 1) × scale, and a source pixel's
// weight is its overlap divided by scale. For 3 into 2, scale is 1.5: the first span starts at 0
// with weights 0.667 and 0.333, the second at 1 with 0.333 and 0.667. The target length must be
// positive, which downscale checks.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<size_t>(to));
    const double scale = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        // Both edges are multiplied out rather than added up, so one span's end is exactly the
        // next one's start and no error builds up along the axis.
        const double a = double(i) * scale, b = double(i + 1) * scale;
        Span& s = out[size_t(i)];
        s.first = int(std::floor(a));
        // The test against from keeps the last span inside the source if rounding puts its end
        // slightly beyond.
        for (int k = s.first; k < from && double(k) < b; ++k) {
            const double covered = std::min(b, double(k + 1)) - std::max(a, double(k));
            s.weights.push_back(float(covered / scale));
        }
    }
    return out;
}

/// Box filter of `channels`-channel rows (the first 3 channels kept), separable: rows first.
RgbImage downscale(const uint8_t* px, int srcW, int srcH, int channels, int width, int height) {
    RgbImage out;
    // Enlarging is refused along with empty sizes; the result is then an empty image.
    if (width <= 0 || height <= 0 || width > srcW || height > srcH) return out;
    const std::vector<Span> xs = spans(srcW, width), ys = spans(srcH, height);
    // The half-done picture has the target's width but the source's height. It is kept in floats
    // so that rounding happens only once, at the end.
    std::vector<float> rows(size_t(width) * size_t(srcH) * 3, 0.0f);
    for (int y = 0; y < srcH; ++y)
        for (int x = 0; x < width; ++x) {
            const Span& s = xs[size_t(x)];
            float* dst = &rows[(size_t(y) * size_t(width) + size_t(x)) * 3];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                // The step between pixels is the source's channel count, while only three channels
                // are read, which is how alpha drops out.
                const uint8_t* p = px + (size_t(y) * size_t(srcW) + size_t(s.first) + k) * size_t(channels);
                for (int c = 0; c < 3; ++c) dst[c] += s.weights[k] * float(p[c]);
            }
        }
    out.width = width;
    out.height = height;
    out.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const Span& s = ys[size_t(y)];
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                float v = 0.0f;
                for (size_t k = 0; k < s.weights.size(); ++k)
                    v += s.weights[k] * rows[((size_t(s.first) + k) * size_t(width) + size_t(x)) * 3 + size_t(c)];
                // Weights rounded to float can sum to slightly more than 1, so the value is
                // clamped before it is narrowed to a byte, where 256 would wrap to 0.
                out.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] =
                    uint8_t(std::clamp(std::lround(v), 0L, 255L));
            }
    }
    return out;
}

// Here pixel counts whole pixels, not bytes. Differences of 3, 70 and 10 give 70, so a strong
// change in one channel is not averaged away.
int pixelDifference(const RgbImage& a, const RgbImage& b, size_t pixel) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(int(a.rgb[pixel * 3 + c]) - int(b.rgb[pixel * 3 + c])));
    return worst;
}

}  // namespace

RgbImage boxDownscale(const Picture& src, int width, int height) {
    // The filter reads through a bare pointer and trusts the sizes, so the buffer must hold
    // exactly four bytes a pixel before it is passed on.
    if (src.rgba.size() != size_t(src.width) * size_t(src.height) * 4) return {};
    return downscale(src.rgba.data(), src.width, src.height, 4, width, height);
}

RgbImage boxDownscale(const RgbImage& src, int width, int height) {
    if (src.rgb.size() != size_t(src.width) * size_t(src.height) * 3) return {};
    return downscale(src.rgb.data(), src.width, src.height, 3, width, height);
}

bool loadPng(const std::string& path, RgbImage& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The final 3 makes stb_image convert to RGB whatever the file holds; n receives the file's
    // own channel count and is not used further.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!px) {
        if (error) *error = std::string("cannot read ") + path + ": " + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    // The pixels are copied because the buffer belongs to stb_image and has to be given back with
    // stbi_image_free.
    out.rgb.assign(px, px + size_t(w) * size_t(h) * 3);
    stbi_image_free(px);
    return true;
}

bool writePng(const std::string& path, const RgbImage& image) {
    if (image.empty() || image.rgb.size() != size_t(image.width) * size_t(image.height) * 3) return false;
    // This is a global of the stb writer, so the setting also holds for later PNG writes in the
    // same program.
    stbi_write_png_compression_level = 9;
    return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3) != 0;
}

ImageDifference compareImages(const RgbImage& a, const RgbImage& b, int pixelThreshold) {
    ImageDifference d;
    // Empty images also count as fully different, which keeps the divisions below from dividing by
    // zero.
    if (a.width != b.width || a.height != b.height || a.empty() || a.rgb.size() != b.rgb.size()) {
        d.meanAbs = 255.0;
        d.outlierShare = 1.0;
        d.maxAbs = 255;
        return d;
    }
    const size_t n = size_t(a.width) * size_t(a.height);
    uint64_t sum = 0;
    size_t outliers = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t c = 0; c < 3; ++c) sum += uint64_t(std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c])));
        const int worst = pixelDifference(a, b, i);
        d.maxAbs = std::max(d.maxAbs, worst);
        // The comparison is strict: with a threshold of 64, a difference of 64 is no outlier and
        // 65 is.
        if (worst > pixelThreshold) ++outliers;
    }
    d.meanAbs = double(sum) / double(n * 3);
    d.outlierShare = double(outliers) / double(n);
    return d;
}

RgbImage differencePicture(const RgbImage& a, const RgbImage& b, int pixelThreshold) {
    RgbImage out;
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return out;
    // The copy supplies the size and buffer; each byte of it is then overwritten below.
    out = a;
    const size_t n = size_t(a.width) * size_t(a.height);
    for (size_t i = 0; i < n; ++i) {
        const bool outlier = pixelDifference(a, b, i) > pixelThreshold;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
            // A difference of 10 shows as 40, and anything from 64 up reaches the cap of 255.
            out.rgb[i * 3 + c] = outlier ? (c == 0 ? 255 : 0) : uint8_t(std::min(255, d * 4));
        }
    }
    return out;
}

}  // namespace rendertest
