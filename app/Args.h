#pragma once
#include <map>
#include <string>
#include <vector>

/// The leaderboard service's address: --leaderboard URL, else $SPRINT_LEADERBOARD_URL, else empty.
std::string leaderboardUrl(const class Args& args);

/// Command-line options of the form --name value, --name=value or --flag, plus positional
/// words. An option that takes a value but is followed by another option (or nothing) is
/// kept with no value, which readInt and requireValue report.
class Args {
public:
    /// Parses argv from index `first`; `flags` lists the options that take no value.
    Args(int argc, char** argv, int first, const std::vector<std::string>& flags);
    bool has(const std::string& name) const { return values_.count(name) > 0; }
    std::string get(const std::string& name, const std::string& def = "") const;
    /// The option as a whole number in `out` (`def` when absent); false with `error`
    /// naming the option and its value when it is not one.
    bool readInt(const std::string& name, long def, long& out, std::string& error) const;
    /// The same for a decimal number ("." as the decimal point, whatever the locale).
    bool readDouble(const std::string& name, double def, double& out, std::string& error) const;
    /// False with `error` when one of `names` was given without a value.
    bool requireValues(const std::vector<std::string>& names, std::string& error) const;
    const std::vector<std::string>& positional() const { return positional_; }
    /// Options that were given but are not in `known`, as written ("--name").
    std::vector<std::string> unknown(const std::vector<std::string>& known) const;
    /// Whether -h or --help was given.
    bool wantsHelp() const { return help_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
    bool help_ = false;
};
