/*
 * Draws a chart with cairo into a PNG or SVG file. The chart layout supplies primitives in y-up
 * coordinates, and draw paints them in order onto a surface chosen by the file extension. Failures
 * come back as a false or empty result with a message in the error argument. Numbered export
 * claims a free name on disk first and then goes through the same write path. The label face is
 * opened once and shared by all drawings.
 */
#include "engine/chart/ChartFile.h"

#include <cairo-ft.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <mutex>

namespace engine {

namespace {

std::string lowerExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a directory: "charts.v2/run" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::string();
    std::string ext = path.substr(dot);
    // The cast is needed because tolower is undefined for negative char values.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The face labels are drawn in, opened once for the process and kept. Opened from its
// file where it can be: cairo's own font selection and fontconfig's matching each leave a
// few hundred bytes behind that the leak checker reports. Null when no face opens.
cairo_font_face_t* labelFace() {
    static cairo_font_face_t* face = nullptr;
    static std::once_flag once;
    // Runs once even when it fails, so a null result is final for the process and draw uses
    // cairo's own selection instead.
    std::call_once(once, [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) return;
        FT_Face ft = nullptr;
        // The default face where Debian puts it; fontconfig only when it is not there.
        if (FT_New_Face(lib, ChartFile::FONT_FILE, 0, &ft) != 0) ft = nullptr;
        if (!ft) {
            FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(ChartFile::FONT_FAMILY));
            if (!p) {
                FT_Done_FreeType(lib);
                return;
            }
            // Fontconfig expects both substitutions to be applied to a pattern before it is
            // matched.
            FcConfigSubstitute(nullptr, p, FcMatchPattern);
            FcDefaultSubstitute(p);
            FcResult result = FcResultNoMatch;
            FcPattern* found = FcFontMatch(nullptr, p, &result);
            FcPatternDestroy(p);
            if (!found) {
                FT_Done_FreeType(lib);
                return;
            }
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
                if (FcPatternGetInteger(found, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
                // The file string belongs to the matched pattern, so the face must be opened
                // before that pattern is destroyed.
                if (FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &ft) != 0) ft = nullptr;
            }
            FcPatternDestroy(found);
        }
        if (ft)
            face = cairo_ft_font_face_create_for_ft_face(ft, 0);  // kept, with the face and library, for good
        else
            FT_Done_FreeType(lib);
    });
    return face;
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                          std::clamp(c.a, 0.0f, 1.0f));
}

// The chart's primitives, with the box's y-up coordinates flipped to cairo's y-down.
void draw(cairo_t* cr, const Chart& chart, double w, double h) {
    if (cairo_font_face_t* face = labelFace())
        cairo_set_font_face(cr, face);
    else
        cairo_select_font_face(cr, ChartFile::FONT_FAMILY, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const ChartPrimitive& p : ChartLayout::layout(chart, Vec2(float(w), float(h)))) {
        setColor(cr, p.color);
        switch (p.kind) {
            case ChartPrimitive::Kind::Fill:
                // A cairo rectangle starts at its top edge, which is yMax here: with h 100, a box
                // from y 10 to 30 is drawn from 70 to 90.
                cairo_rectangle(cr, p.rect.x, h - p.rect.yMax(), p.rect.width, p.rect.height);
                cairo_fill(cr);
                break;
            case ChartPrimitive::Kind::Line:
                // One point makes no segment, and the check also protects the access to the first
                // point.
                if (p.points.size() < 2) break;
                cairo_set_line_width(cr, p.width);
                cairo_move_to(cr, p.points[0].x, h - p.points[0].y);
                for (size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, h - p.points[i].y);
                cairo_stroke(cr);
                break;
            case ChartPrimitive::Kind::Label: {
                cairo_set_font_size(cr, p.size);
                cairo_text_extents_t te;
                // Extents depend on the font size, so they are read only after it is set.
                cairo_text_extents(cr, p.text.c_str(), &te);
                cairo_font_extents_t fe;
                cairo_font_extents(cr, &fe);
                // Cairo draws from the left end of the text. For an advance of 40 and an anchor at
                // 100, the text starts at 80 when align is 1, at 60 when it is 2, and at 100
                // otherwise.
                double x = p.anchor.x - (p.align == 1 ? te.x_advance * 0.5 : p.align == 2 ? te.x_advance : 0.0);
                // Centres the line of text on the anchor: with ascent 12 and descent 4 the
                // baseline lies 4 below it, so the text spans 12 above to 4 below the baseline, 8
                // to each side of the anchor.
                double baseline = (h - p.anchor.y) + (fe.ascent - fe.descent) * 0.5;
                cairo_move_to(cr, x, baseline);
                cairo_show_text(cr, p.text.c_str());
                break;
            }
        }
    }
}

}  // namespace

bool ChartFile::supported(const std::string& path) {
    const std::string ext = lowerExtension(path);
    return ext == ".png" || ext == ".svg";
}

// Checks the arguments before creating a surface, so a refused request leaves the path untouched.
// The surface is released by its smart pointer on every return.
bool ChartFile::write(const Chart& chart, const std::string& path, std::string& error, int width, int height) {
    const std::string ext = lowerExtension(path);
    if (ext != ".png" && ext != ".svg") {
        error = "the file must end in .png or .svg: " + path;
        return false;
    }
    if (width < 1 || height < 1) {
        error = "the picture must be at least one pixel";
        return false;
    }
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    Surface surface(ext == ".svg" ? cairo_svg_surface_create(path.c_str(), width, height)
                                  : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                    &cairo_surface_destroy);
    // Cairo reports a failed creation through an error surface rather than a null pointer, so the
    // status is what to test.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw ") + path + ": " + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    cairo_t* cr = cairo_create(surface.get());
    draw(cr, chart, double(width), double(height));
    // Cairo contexts keep their first error and ignore later drawing, so one check covers the
    // whole chart. It must be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS) {
        if (ext == ".png")
            status = cairo_surface_write_to_png(surface.get(), path.c_str());
        else
            cairo_surface_finish(surface.get());
        // Picks up errors that finishing the surface recorded, since that call returns nothing.
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Tries numbers from 1 and takes the first free one, so gaps left by deleted files are filled
// again. Returns the path written, or an empty string with the error set.
std::string ChartFile::writeNumbered(const Chart& chart, const std::string& dir, const std::string& stem,
                                     std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir)) {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot make " + dir + ": " + ec.message();
            return std::string();
        }
        // Applies only to a directory made here; an existing one keeps its permissions.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    for (int n = 1; n <= 999; ++n) {
        char name[32];
        // Padded to three digits: stem "run" with n = 7 gives "run-007.png".
        std::snprintf(name, sizeof name, "-%03d.png", n);
        const std::string path = (fs::path(dir) / (stem + name)).string();
        // Claim the name first, so two exports never write over one another.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        // Other failures, such as a missing permission, would most likely repeat for each number,
        // so the search ends.
        if (fd < 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return std::string();
        }
        ::close(fd);
        if (write(chart, path, error)) return path;
        // Removes the claimed file, so a failed export does not use up its number. The message
        // from write is kept, as the result of the removal goes into a separate code.
        fs::remove(path, ec);
        return std::string();
    }
    error = "no free file name in " + dir;
    return std::string();
}

}  // namespace engine
