/*
 * Sorts the command line into named options, positional words and a help mark, which the commands
 * then check and read. The constructor keeps each value as raw text, and an empty string for an
 * option given without one, so a bad number or missing value comes to light only in readInt,
 * readDouble or requireValues. leaderboardUrl adds the environment as a fallback for one option.
 */
#include "Args.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

Args::Args(int argc, char** argv, int first, const std::vector<std::string>& flags) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            help_ = true;
        } else if (a.rfind("--", 0) == 0) {
            std::string name = a.substr(2);
            size_t eq = name.find('=');
            // Only a double dash marks an option here, so "--seed -5" stores "-5", while "--event
            // --json" leaves event empty and reads json on the next turn.
            const bool nextIsOption = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) == 0;
            if (eq != std::string::npos) {
                // Splits at the first '=', so "--plot=a=b.png" stores "a=b.png" under plot. A
                // repeated option overwrites the earlier value.
                values_[name.substr(0, eq)] = name.substr(eq + 1);
            } else if (std::find(flags.begin(), flags.end(), name) != flags.end() || i + 1 >= argc || nextIsOption) {
                values_[name] = "";
            } else {
                values_[name] = argv[++i];
            }
        } else {
            positional_.push_back(a);
        }
    }
}

std::string Args::get(const std::string& name, const std::string& def) const {
    auto it = values_.find(name);
    return it == values_.end() ? def : it->second;
}

namespace {

template <class T>
bool parseNumber(const std::map<std::string, std::string>& values, const std::string& name, T def, T& out,
                 std::string& error, const char* kind) {
    auto it = values.find(name);
    if (it == values.end()) {
        out = def;
        return true;
    }
    const std::string& s = it->second;
    T v{};
    // from_chars stops at the first character it cannot use, so p must also reach the end: "12x"
    // yields 12 but stops at the x and is refused. Overflow sets ec. On failure out is left as it
    // was.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) {
        error = s.empty() ? "--" + name + " needs " + kind : "--" + name + ": '" + s + "' is not " + kind;
        return false;
    }
    out = v;
    return true;
}

}  // namespace

bool Args::readInt(const std::string& name, long def, long& out, std::string& error) const {
    return parseNumber(values_, name, def, out, error, "a whole number");
}

bool Args::readDouble(const std::string& name, double def, double& out, std::string& error) const {
    return parseNumber(values_, name, def, out, error, "a number");
}

bool Args::requireValues(const std::vector<std::string>& names, std::string& error) const {
    for (const std::string& n : names) {
        auto it = values_.find(n);
        // An absent option passes; only one that was given and stored empty fails.
        if (it != values_.end() && it->second.empty()) {
            error = "--" + n + " needs a value";
            return false;
        }
    }
    return true;
}

std::vector<std::string> Args::unknown(const std::vector<std::string>& known) const {
    std::vector<std::string> out;
    for (auto& [k, v] : values_)
        if (std::find(known.begin(), known.end(), k) == known.end()) out.push_back("--" + k);
    return out;
}

std::string leaderboardUrl(const Args& args) {
    if (args.has("leaderboard")) return args.get("leaderboard");
    const char* env = std::getenv("SPRINT_LEADERBOARD_URL");
    return env ? std::string(env) : std::string();
}
