#pragma once
// Percent-encoding of form fields and query strings (application/x-www-form-urlencoded).
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::identity {

// Unreserved characters stay, everything else becomes %XX (a space too, never "+").
std::string UrlEncode(std::string_view text);
// "a=1&b=2" from the pairs in their order.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);
// The fields of a query string or form body; "+" is a space, bad escapes are kept as written.
// A name given twice keeps its first value.
std::map<std::string, std::string> ParseForm(std::string_view text);

}  // namespace platform::identity
