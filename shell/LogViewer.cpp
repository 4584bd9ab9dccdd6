/*
 * Shows the tail of the shared debug log in a fixed set of labels. The key and tap handlers go
 * through Toggle to Open, which refuses to show the panel while logging is off. While the panel is
 * open, Update compares the log's change counter with the one stored by the last Refresh and
 * repaints only on a difference, so an idle log costs one comparison a frame.
 */
#include "shell/LogViewer.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/Theme.h"

namespace qirova {

namespace {
constexpr size_t kMaxChars = 120;  // longer lines are cut on screen; the log keeps them whole

eng::Color LevelColor(platform::LogLevel level) {
    switch (level) {
        case platform::LogLevel::Warning:
            return theme::kGoldLight;
        case platform::LogLevel::Error:
            return eng::Color::Hex(0xFF8A80);
        case platform::LogLevel::Info:
            return eng::Color::White();
        case platform::LogLevel::Debug:
            break;
    }
    // Debug lines leave the switch and end here, in translucent white, so they stand back from
    // Info lines.
    return eng::Color(255, 255, 255, 190);
}
}  // namespace

void LogViewer::Awake() {
    eng::Scene& scene = GetScene();
    keys = scene.onKey.Subscribe([this](eng::Key key) {
        if (key == eng::Key::F12) Toggle();
    });
    taps = scene.onMultiTap.Subscribe([this](int fingers) {
        if (fingers >= 4) Toggle();
    });
}

void LogViewer::SetLogEnabled(bool value) {
    enabled = value;
    if (!enabled) Open(false);
}

bool LogViewer::IsOpen() const {
    return panel && panel->ActiveSelf();
}

void LogViewer::Toggle() {
    if (!enabled) return;
    Open(!IsOpen());
}

void LogViewer::Open(bool open) {
    if (!panel) return;
    // Only opening is refused: SetLogEnabled clears the flag before it calls Open(false), and that
    // call must still hide the panel.
    if (open && !enabled) return;
    panel->SetActive(open);
    if (open) {
        GetNode().SetAsLastSibling();
        shownChange = ~std::uint64_t(0);
        Refresh();
    }
}

void LogViewer::Clear() {
    platform::DebugLog::Instance().Clear();
    Refresh();
}

void LogViewer::Update() {
    if (IsOpen() && platform::DebugLog::Instance().ChangeCount() != shownChange) Refresh();
}

void LogViewer::Refresh() {
    auto& log = platform::DebugLog::Instance();
    // Read before the lines are copied, so a line logged between the two calls costs one more
    // repaint instead of being missed.
    shownChange = log.ChangeCount();
    std::vector<platform::LogLine> recent = log.Recent();
    // as many lines as the area holds (a short canvas holds fewer); the rest stay hidden
    size_t room = lines.size();
    // A body 250 high with lines of 24 gives 10.4, so 10 labels are used; the lower bound of 1
    // keeps a line on a very short body.
    if (body && lineHeight > 0)
        room = std::min(room, size_t(std::max(1.0f, body->RectSize().y / lineHeight)));
    size_t first = recent.size() > room ? recent.size() - room : 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        eng::Text* label = lines[i];
        if (!label) continue;
        label->GetNode().SetActive(i < room);
        size_t index = first + i;
        if (i >= room || index >= recent.size()) {
            label->SetText("");
            continue;
        }
        const platform::LogLine& line = recent[index];
        std::string text = line.text.size() > kMaxChars ? line.text.substr(0, kMaxChars) + "..." : line.text;
        // Line breaks and tabs become spaces so that an entry keeps to the single row its label
        // has.
        for (char& c : text)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        label->SetText(text);
        label->color = LevelColor(line.level);
    }
}

}  // namespace qirova
