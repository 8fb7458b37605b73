/*
 * Reads typed values out of a request's JSON object and words the refusal when one does not fit.
 * The readers share one pattern: look the name up, settle a missing field, check the type, and
 * only then write `out`. A caller that needs to tell a missing optional field from a given one has
 * to preset `out`.
 */
#include "server/RequestFields.h"

#include "game/model/ServiceRules.h"

namespace server {
namespace {

// Field names come from strangers: keep reply and log lines plain and short.
std::string printable(const std::string& s) {
    // Cuts to 40 bytes first, then replaces whatever is not a letter, digit or space, so a_b is
    // shown as a?b.
    std::string out;
    for (char c : s.substr(0, 40)) out.push_back(game::ServiceRules::lettersDigitsSpaces(std::string(1, c)) ? c : '?');
    return out;
}

std::string named(const char* name) { return std::string("field \"") + name + "\""; }

}  // namespace

// Stops at the first unknown name, so one refusal names one field even when several are wrong.
bool RequestFields::onlyKnown(std::initializer_list<const char*> allowed, std::string& error) const {
    for (auto it = j_.begin(); it != j_.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) {
            error = "unknown field \"" + printable(it.key()) + "\"";
            return false;
        }
    }
    return true;
}

bool RequestFields::text(const char* name, bool required, std::string& out, std::string& error) const {
    auto it = j_.find(name);
    if (it == j_.end()) {
        if (required) error = named(name) + " is missing";
        // A missing optional field counts as success and leaves `error` alone as well. A field
        // that is present but null is not missing and fails the type check.
        return !required;
    }
    if (!it->is_string()) {
        error = named(name) + " must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool RequestFields::integer(const char* name, bool required, int64_t lo, int64_t hi, int64_t& out,
                            std::string& error) const {
    auto it = j_.find(name);
    if (it == j_.end()) {
        if (required) error = named(name) + " is missing";
        return !required;
    }
    // The type is tested first because reading a number out of another type would throw. Both ends
    // of the range are allowed, while 5.0 is refused since JSON parsing makes it a floating-point
    // number.
    if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
        error = named(name) + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = it->get<int64_t>();
    return true;
}

bool RequestFields::boolean(const char* name, bool& out, std::string& error) const {
    auto it = j_.find(name);
    if (it == j_.end()) return true;
    // No conversion is made: 1 and "true" are refused.
    if (!it->is_boolean()) {
        error = named(name) + " must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

}  // namespace server
