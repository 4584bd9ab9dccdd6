#pragma once
// The payload of the maintenance broadcasts; only "message" is used.
#include <string>

namespace qirova {

struct MaintenaceResp {
    std::string status;
    std::string message;
    float minutes = 0;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        v("message", message);
        v("minutes", minutes);
    }
};

}  // namespace qirova
