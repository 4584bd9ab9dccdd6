/*
 * Each late update compares the world bounds of every active row with those of the viewport, sets
 * the row's opacity to 1 or 0 and recounts the visible ones.
 */
#include "shell/VisibleRows.h"

#include "engine/Layout.h"
#include "engine/Node.h"
#include "shell/Widgets.h"

namespace qirova {

VisibleRows* VisibleRows::Attach(const widgets::ScrollParts& scroll) {
    if (!scroll.viewport || !scroll.content) return nullptr;
    auto* cull = scroll.viewport->AddComponent<VisibleRows>();
    cull->viewport = scroll.viewport;
    cull->content = scroll.content;
    return cull;
}

void VisibleRows::LateUpdate() {
    // runs after the layout of this frame, before its draw
    if (!viewport || !content) return;
    const eng::Rect view = viewport->WorldBounds();
    shown = 0;
    for (const auto& row : content->Children()) {
        // Inactive rows are skipped, so they get no CanvasGroup here and do not count as shown.
        if (!row->ActiveSelf()) continue;
        auto* fade = row->GetComponent<eng::CanvasGroup>();
        if (!fade) fade = row->AddComponent<eng::CanvasGroup>();
        const bool visible = row->WorldBounds().Overlaps(view);
        fade->alpha = visible ? 1.0f : 0.0f;
        shown += visible ? 1 : 0;
    }
}

}  // namespace qirova
