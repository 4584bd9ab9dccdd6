#pragma once
// The result of "GetServerMaintenanceStatus".
namespace qirova {

struct ServerMaintenanceData {
    bool maintenanceModeActivated = false;

    template <class V>
    void Fields(V& v) {
        v("maintenanceModeActivated", maintenanceModeActivated);
    }
};

}  // namespace qirova
