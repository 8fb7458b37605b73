#pragma once
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace server {

/// The fields of a request's JSON object, read with checks whose refusals name the
/// field. Each reader returns false with the reason in `error`.
class RequestFields {
public:
    /// Reads `object`, which must outlive this.
    explicit RequestFields(const nlohmann::json& object) : j_(object) {}

    /// False when a field is not one of `allowed`.
    bool onlyKnown(std::initializer_list<const char*> allowed, std::string& error) const;
    /// A text field; a missing optional one leaves `out` as it is.
    bool text(const char* name, bool required, std::string& out, std::string& error) const;
    /// An integer field from `lo` to `hi`; a missing optional one leaves `out` as it is.
    bool integer(const char* name, bool required, int64_t lo, int64_t hi, int64_t& out, std::string& error) const;
    /// An optional true/false field.
    bool boolean(const char* name, bool& out, std::string& error) const;

private:
    const nlohmann::json& j_;
};

}  // namespace server
