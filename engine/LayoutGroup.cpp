#include "engine/LayoutGroup.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

namespace {
template <class T>
T* WithRole(const Node* n, Component::Role role) {
    for (auto& c : n->Components())
        if (c->HasRole(role)) return static_cast<T*>(c.get());
    return nullptr;
}
}  // namespace

const std::vector<Node*>& LayoutGroup::LayoutChildren() {
    kids.clear();
    for (auto& ch : GetNode().Children()) {
        if (!ch->ActiveSelf() || ch->IsDestroyed()) continue;
        if (auto* le = WithRole<LayoutElement>(ch.get(), kLayoutElement); le && le->ignoreLayout) continue;
        kids.push_back(ch.get());
    }
    if (reverse) std::reverse(kids.begin(), kids.end());
    return kids;
}

Vec2 LayoutGroup::ChildPreferred(Node* child, Vec2 parentSize) {
    Vec2 size = child->RectSizeIn(parentSize);
    if (auto* le = WithRole<LayoutElement>(child, kLayoutElement)) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
        return size;
    }
    if (auto* group = WithRole<LayoutGroup>(child, kLayoutGroup)) return group->PreferredSize();
    return size;
}

namespace {

// Places a child whose bottom-left corner goes to (x, y) of the parent's rectangle
// (measured from the parent's bottom-left corner).
void Place(Node* child, Vec2 parentSize, float x, float y, float w, float h, bool setW, bool setH) {
    Vec2 size = child->RectSizeIn(parentSize);
    if (setW) size.x = w;
    if (setH) size.y = h;
    child->anchorMin = child->anchorMax = {0, 0};
    child->sizeDelta = size;
    child->anchoredPosition = {x + child->pivot.x * size.x, y + child->pivot.y * size.y};
}

float AlignOffset(int slot, float free) {  // slot 0 start, 1 centre, 2 end
    return slot == 0 ? 0 : slot == 1 ? free * 0.5f : free;
}

}  // namespace

Vec2 HorizontalLayoutGroup::PreferredSize() {
    const auto& kids = LayoutChildren();
    Vec2 size = GetNode().RectSize();
    float w = padding.left + padding.right, h = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 p = ChildPreferred(kids[i], size);
        w += p.x + (i ? spacing : 0);
        h = std::max(h, p.y);
    }
    return {w, h + padding.top + padding.bottom};
}

void HorizontalLayoutGroup::ApplyLayout() {
    const auto& kids = LayoutChildren();
    if (kids.empty()) return;
    Vec2 size = GetNode().RectSize();
    float availW = size.x - padding.left - padding.right;
    float availH = size.y - padding.top - padding.bottom;
    std::vector<Vec2>& pref = prefs;
    pref.clear();
    float total = spacing * float(kids.size() - 1);
    for (Node* k : kids) {
        pref.push_back(ChildPreferred(k, size));
        total += pref.back().x;
    }
    if (childControlWidth && childForceExpandWidth && total < availW) {
        float extra = (availW - total) / float(kids.size());
        for (auto& p : pref) p.x += extra;
        total = availW;
    }
    int col = int(childAlignment) % 3, row = int(childAlignment) / 3;
    float x = padding.left + AlignOffset(col, availW - total);
    for (size_t i = 0; i < kids.size(); ++i) {
        float h =
            childControlHeight ? (childForceExpandHeight ? availH : pref[i].y) : kids[i]->RectSizeIn(size).y;
        float w = childControlWidth ? pref[i].x : kids[i]->RectSizeIn(size).x;
        float y = padding.bottom + AlignOffset(2 - row, availH - h);
        Place(kids[i], size, x, y, w, h, childControlWidth, childControlHeight);
        x += w + spacing;
    }
}

Vec2 VerticalLayoutGroup::PreferredSize() {
    const auto& kids = LayoutChildren();
    Vec2 size = GetNode().RectSize();
    float w = 0, h = padding.top + padding.bottom;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 p = ChildPreferred(kids[i], size);
        h += p.y + (i ? spacing : 0);
        w = std::max(w, p.x);
    }
    return {w + padding.left + padding.right, h};
}

void VerticalLayoutGroup::ApplyLayout() {
    const auto& kids = LayoutChildren();
    if (kids.empty()) return;
    Vec2 size = GetNode().RectSize();
    float availW = size.x - padding.left - padding.right;
    float availH = size.y - padding.top - padding.bottom;
    std::vector<Vec2>& pref = prefs;
    pref.clear();
    float total = spacing * float(kids.size() - 1);
    for (Node* k : kids) {
        pref.push_back(ChildPreferred(k, size));
        total += pref.back().y;
    }
    if (childControlHeight && childForceExpandHeight && total < availH) {
        float extra = (availH - total) / float(kids.size());
        for (auto& p : pref) p.y += extra;
        total = availH;
    }
    int col = int(childAlignment) % 3, row = int(childAlignment) / 3;
    // top of the block, measured from the bottom
    float top = size.y - padding.top - AlignOffset(row, availH - total);
    for (size_t i = 0; i < kids.size(); ++i) {
        float w =
            childControlWidth ? (childForceExpandWidth ? availW : pref[i].x) : kids[i]->RectSizeIn(size).x;
        float h = childControlHeight ? pref[i].y : kids[i]->RectSizeIn(size).y;
        float x = padding.left + AlignOffset(col, availW - w);
        Place(kids[i], size, x, top - h, w, h, childControlWidth, childControlHeight);
        top -= h + spacing;
    }
}

int GridLayoutGroup::Columns() const {
    if (columns > 0) return columns;
    float avail = GetNode().RectSize().x - padding.left - padding.right;
    int n = int((avail + cellSpacing.x) / (cellSize.x + cellSpacing.x));
    return std::max(1, n);
}

Vec2 GridLayoutGroup::PreferredSize() {
    const auto& kids = LayoutChildren();
    int cols = Columns();
    int n = int(kids.size());
    int rows = (n + cols - 1) / cols;
    int usedCols = std::min(cols, std::max(n, 1));
    return {padding.left + padding.right + usedCols * cellSize.x + (usedCols - 1) * cellSpacing.x,
            padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * cellSpacing.y};
}

void GridLayoutGroup::ApplyLayout() {
    const auto& kids = LayoutChildren();
    if (kids.empty()) return;
    Vec2 size = GetNode().RectSize();
    int cols = Columns();
    int n = int(kids.size());
    int rows = (n + cols - 1) / cols;
    int usedCols = std::min(cols, n);
    float blockW = usedCols * cellSize.x + (usedCols - 1) * cellSpacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * cellSpacing.y;
    float availW = size.x - padding.left - padding.right;
    float availH = size.y - padding.top - padding.bottom;
    int col = int(childAlignment) % 3, row = int(childAlignment) / 3;
    float x0 = padding.left + AlignOffset(col, availW - blockW);
    float top = size.y - padding.top - AlignOffset(row, availH - blockH);
    for (int i = 0; i < n; ++i) {
        int r = i / cols, c = i % cols;
        Place(kids[i], size, x0 + c * (cellSize.x + cellSpacing.x),
              top - (r + 1) * cellSize.y - r * cellSpacing.y, cellSize.x, cellSize.y, true, true);
    }
}

void ContentSizeFitter::ApplyLayout() {
    Node& node = GetNode();
    Vec2 want = node.RectSize();
    if (auto* group = node.GetComponent<LayoutGroup>()) {
        Vec2 p = group->PreferredSize();
        if (fitWidth) want.x = p.x;
        if (fitHeight) want.y = p.y;
    } else if (auto* text = node.GetComponent<Text>()) {
        Vec2 p = text->PreferredSize(fitWidth ? 0 : want.x);
        if (fitWidth) want.x = p.x;
        if (fitHeight) want.y = p.y;
    }
    Vec2 current = node.RectSize();
    Vec2 sd = node.sizeDelta;
    if (fitWidth) sd.x += want.x - current.x;
    if (fitHeight) sd.y += want.y - current.y;
    node.SetSize(sd);
    if (auto* group = node.GetComponent<LayoutGroup>()) group->Rebuild();
}

}  // namespace eng
