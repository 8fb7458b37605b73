#pragma once
#include <map>
#include <string>
#include <vector>

/// The leaderboard service's address: --leaderboard URL, else $SPRINT_LEADERBOARD_URL, else empty.
std::string leaderboardUrl(const class Args& args);

/// Command-line options of the form --name value or --flag, plus positional words.
class Args {
public:
    /// Parses argv from index `first`; `flags` lists the options that take no value.
    Args(int argc, char** argv, int first, const std::vector<std::string>& flags);
    bool has(const std::string& name) const { return values_.count(name) > 0; }
    std::string get(const std::string& name, const std::string& def = "") const;
    /// The option as an integer; `ok` turns false when it is present but not a number.
    long getInt(const std::string& name, long def, bool& ok) const;
    double getDouble(const std::string& name, double def, bool& ok) const;
    const std::vector<std::string>& positional() const { return positional_; }
    /// Options that were given but are not in `known`.
    std::vector<std::string> unknown(const std::vector<std::string>& known) const;

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
};
