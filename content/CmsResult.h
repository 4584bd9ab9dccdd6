#pragma once
// The answer of the content requests: "status", "result" (the page text, possibly with rich-text
// markup) and "message".
#include <string>

#include "protocol/EventResponse.h"

namespace qirova {

using CmsResult = EventResponse<std::string>;

}  // namespace qirova
