#pragma once
// An overlay of the newest debug-log lines, toggled by F12 and by a four-finger tap, available
// only while the debug log is switched on (isLogAllEnabled).
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace qirova {

class LogViewer : public eng::Component {
public:
    eng::Node* panel = nullptr;     // the overlay, hidden while closed
    std::vector<eng::Text*> lines;  // one label per line, stacked from the top of `body`
    eng::Node* body = nullptr;      // the clipped area the lines sit in
    float lineHeight = 24;

    void SetLogEnabled(bool enabled);
    bool IsLogEnabled() const { return enabled; }
    // Opens or closes the overlay; does nothing while the log is off.
    void Toggle();
    void Open(bool open);
    bool IsOpen() const;
    void Clear();

protected:
    void Awake() override;
    void Update() override;

private:
    void Refresh();
    bool enabled = false;
    std::uint64_t shownChange = ~std::uint64_t(0);
    eng::Subscription keys;
    eng::Subscription taps;
};

}  // namespace qirova
