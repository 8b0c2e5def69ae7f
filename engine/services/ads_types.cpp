/*
 * Formats ad errors and response details as text; doubled braces in a format string print as
 * single ones.
 */
#include "engine/services/ads_types.h"

#include <fmt/format.h>

namespace engine::ads {

std::string AdError::text() const { return fmt::format("Code: {}, Domain: {}, Message: {}", code, domain, message); }

std::string ResponseInfo::text() const {
    return fmt::format("{{ \"Response ID\": \"{}\", \"Adapter\": \"{}\" }}", responseId, adapter);
}

}  // namespace engine::ads
