/*
 * Turns marked-up label text into styled runs in three passes. The text is cut into literals and
 * recognised tags, the tags are matched by kind, and a final walk keeps the current style and
 * emits text under it. Matching comes before styling because an opening tag may take effect only
 * if a closing one follows. Tokens hold views into the caller's text, which must outlive the
 * parse; the finished runs own copies.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

enum class TagKind { Bold, Italic, Colour, Size };
// Sizes the per-kind stacks in pairTags, which are indexed by the TagKind value, so it must grow
// with the enum.
constexpr size_t TAG_KINDS = 4;

// One piece of the input. The colour or size is filled in only for an opening tag of that kind,
// and paired stays false until pairTags finds the partner.
struct Token {
    enum Kind { Literal, Open, Close } kind = Literal;
    TagKind tag = TagKind::Bold;
    std::string_view source;  ///< the characters as written, shown when the tag is unpaired
    Color color;
    float size = 0.0f;
    bool paired = false;
};

struct NamedColour {
    const char* name;
    uint32_t rgb;
};

constexpr std::array<NamedColour, 22> NAMED_COLOURS{{
    {"aqua", 0x00ffff},    {"black", 0x000000},  {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},   {"magenta", 0xff00ff},
    {"maroon", 0x800000},  {"navy", 0x000080},   {"olive", 0x808000},     {"orange", 0xffa500},
    {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},    {"teal", 0x008080},
    {"white", 0xffffff},   {"yellow", 0xffff00},
}};

// Folds ASCII letters only, independent of the locale; other bytes compare as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strips one pair of quotes only when both are present; a lone quote stays and makes the value
// fail to parse later.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> parseSize(std::string_view v) {
    // Plain decimals only ("40", "40.5"): no sign, exponent or spaces.
    bool digit = false;
    int dots = 0;
    for (char c : v) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.')
            ++dots;
        else
            return std::nullopt;
    }
    // Turns away the empty string, a lone "." and "1.2.3" before conversion.
    if (!digit || dots > 1) return std::nullopt;
    float value = 0.0f;
    auto res = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
    // Rejects values out of float range as well as input that was not consumed to its end.
    if (res.ec != std::errc() || res.ptr != v.data() + v.size()) return std::nullopt;
    if (!(value > 0.0f) || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<TagKind> kindByName(std::string_view name) {
    if (equalsIgnoreCase(name, "b")) return TagKind::Bold;
    if (equalsIgnoreCase(name, "i")) return TagKind::Italic;
    if (equalsIgnoreCase(name, "color")) return TagKind::Colour;
    if (equalsIgnoreCase(name, "size")) return TagKind::Size;
    return std::nullopt;
}

/// Reads the inside of "<...>"; false when it is not a tag we know.
bool readTag(std::string_view inside, Token& tok) {
    if (!inside.empty() && inside.front() == '/') {
        // The whole rest must be a tag name, so "/b" closes bold while "/b=1" and "/ b" are not
        // tags.
        auto kind = kindByName(inside.substr(1));
        if (!kind) return false;
        tok.kind = Token::Close;
        tok.tag = *kind;
        return true;
    }
    size_t eq = inside.find('=');
    if (eq == std::string_view::npos) {
        auto kind = kindByName(inside);
        // Colour and size need a value, so without "=" they are refused and stay visible as text.
        if (!kind || (*kind != TagKind::Bold && *kind != TagKind::Italic)) return false;
        tok.kind = Token::Open;
        tok.tag = *kind;
        return true;
    }
    auto kind = kindByName(inside.substr(0, eq));
    std::string_view value = unquote(inside.substr(eq + 1));
    // An unknown name leaves kind empty, which equals neither value and ends in the else branch,
    // as does "b=1". Past this chain kind is therefore set and can be dereferenced.
    if (kind == TagKind::Colour) {
        auto c = RichText::parseColor(value);
        if (!c) return false;
        tok.color = *c;
    } else if (kind == TagKind::Size) {
        auto s = parseSize(value);
        if (!s) return false;
        tok.size = *s;
    } else {
        return false;
    }
    tok.kind = Token::Open;
    tok.tag = *kind;
    return true;
}

// Covers the input without gaps: joining the sources of all tokens in order gives back the text,
// which is what lets unpaired tags be shown exactly as written.
std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> out;
    size_t literalStart = 0;
    auto flush = [&](size_t end) {
        if (end > literalStart) {
            Token t;
            t.source = text.substr(literalStart, end - literalStart);
            out.push_back(t);
        }
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            Token tok;
            if (close != std::string_view::npos && readTag(text.substr(i + 1, close - i - 1), tok)) {
                // The literal before the tag must be pushed first to keep the tokens in text
                // order.
                flush(i);
                tok.source = text.substr(i, close - i + 1);
                out.push_back(tok);
                i = close + 1;
                literalStart = i;
                continue;
            }
        }
        // Steps past just this character after a failed tag, so in "<<b>" the second "<" still
        // opens a bold tag.
        ++i;
    }
    flush(text.size());
    return out;
}

// Each kind has its own stack, so tags of different kinds may cross: in "<b><i>x</b></i>" all four
// pair up. In "<b>x<b>y</b>" the closing tag takes the second "<b>" and the first stays plain
// text.
void pairTags(std::vector<Token>& tokens) {
    std::array<std::vector<size_t>, TAG_KINDS> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        // Literals carry the default tag, Bold, and so look up that stack too, but neither branch
        // below touches it for them.
        auto& stack = open[size_t(t.tag)];
        if (t.kind == Token::Open) {
            stack.push_back(i);
        } else if (t.kind == Token::Close && !stack.empty()) {
            tokens[stack.back()].paired = true;
            t.paired = true;
            stack.pop_back();
        }
    }
}

}  // namespace

std::optional<Color> RichText::parseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        // Only six or eight digits pass, so the count is even and reading hex[i + 1] stays in
        // bounds; the short "#rgb" form is refused.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        float ch[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = hexDigit(hex[i]);
            int lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // Two digits make one channel: "80" is 8 * 16 + 0 = 128, or about 0.502. With six
            // digits the fourth channel keeps its preset alpha of 1.
            ch[i / 2] = float(hi * 16 + lo) / 255.0f;
        }
        return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    for (const NamedColour& n : NAMED_COLOURS)
        if (equalsIgnoreCase(value, n.name))
            return Color(float((n.rgb >> 16) & 0xFF) / 255.0f, float((n.rgb >> 8) & 0xFF) / 255.0f,
                         float(n.rgb & 0xFF) / 255.0f, 1.0f);
    return std::nullopt;
}

std::vector<TextRun> RichText::parse(std::string_view text, const TextRun& base) {
    std::vector<Token> tokens = tokenize(text);
    pairTags(tokens);

    // The innermost open colour and size are the last elements; an empty stack means the base
    // style applies. Bold and italic need only a depth, since nesting them adds nothing.
    std::vector<Color> colours;
    std::vector<float> sizes;
    int boldDepth = 0;
    int italicDepth = 0;
    std::vector<TextRun> runs;
    auto emit = [&](std::string_view s) {
        if (s.empty()) return;
        TextRun style;
        if (colours.empty()) {
            style.color = base.color;
        } else {
            const Color& c = colours.back();
            // The tag's alpha scales the base alpha: 0.5 in the tag over a base of 0.5 gives 0.25.
            // An enclosing colour tag's alpha does not take part.
            style.color = Color(c.r, c.g, c.b, c.a * base.color.a);
        }
        style.size = sizes.empty() ? base.size : sizes.back();
        style.bold = base.bold || boldDepth > 0;
        style.italic = base.italic || italicDepth > 0;
        style.monospace = base.monospace;
        // Merging rejoins text cut by tags without effect, such as an unpaired "<b>" between two
        // words, into a single run.
        if (!runs.empty() && runs.back().sameStyle(style)) {
            runs.back().text.append(s);
        } else {
            style.text = std::string(s);
            runs.push_back(std::move(style));
        }
    };
    for (const Token& t : tokens) {
        // An unpaired tag is emitted in the style around it and must not reach the switch, where
        // an unmatched close would pop an empty stack.
        if (t.kind == Token::Literal || !t.paired) {
            emit(t.source);
            continue;
        }
        bool opening = t.kind == Token::Open;
        switch (t.tag) {
            case TagKind::Bold: boldDepth += opening ? 1 : -1; break;
            case TagKind::Italic: italicDepth += opening ? 1 : -1; break;
            case TagKind::Colour:
                if (opening)
                    colours.push_back(t.color);
                else
                    colours.pop_back();
                break;
            case TagKind::Size:
                if (opening)
                    sizes.push_back(t.size);
                else
                    sizes.pop_back();
                break;
        }
    }
    return runs;
}

// Uses the same parse as display, so both agree on which tags count; the base style has no
// influence on the text.
std::string RichText::plainText(std::string_view text) {
    std::string out;
    for (const TextRun& r : parse(text, TextRun{})) out += r.text;
    return out;
}

}  // namespace engine
