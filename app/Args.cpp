#include "Args.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

Args::Args(int argc, char** argv, int first, const std::vector<std::string>& flags) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            std::string name = a.substr(2);
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                values_[name.substr(0, eq)] = name.substr(eq + 1);
            } else if (std::find(flags.begin(), flags.end(), name) != flags.end() || i + 1 >= argc) {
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

long Args::getInt(const std::string& name, long def, bool& ok) const {
    auto it = values_.find(name);
    if (it == values_.end()) return def;
    long v = 0;
    const std::string& s = it->second;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) ok = false;
    return v;
}

double Args::getDouble(const std::string& name, double def, bool& ok) const {
    auto it = values_.find(name);
    if (it == values_.end()) return def;
    double v = 0;
    const std::string& s = it->second;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) ok = false;
    return v;
}

std::vector<std::string> Args::unknown(const std::vector<std::string>& known) const {
    std::vector<std::string> out;
    for (auto& [k, v] : values_)
        if (std::find(known.begin(), known.end(), k) == known.end()) out.push_back(k);
    return out;
}

std::string leaderboardUrl(const Args& args) {
    if (args.has("leaderboard")) return args.get("leaderboard");
    const char* env = std::getenv("SPRINT_LEADERBOARD_URL");
    return env ? std::string(env) : std::string();
}
