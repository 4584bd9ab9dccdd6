/*
 * Measures and places the children of rows, columns and grids, and sizes a node to its content.
 * Rows and columns share LinearPreferred and LinearLayout, told apart by an axis number; grids do
 * their own cell arithmetic; both write results to the children through Place. Measuring does not
 * move children, and nested groups are measured recursively through ChildPreferred.
 * ContentSizeFitter measures first, resizes the node, then lays its group out again.
 * LayoutChildren refills one vector per group, so the list it returns holds until the next call on
 * that group.
 */
#include "engine/LayoutGroup.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

namespace {
// The cast is unchecked: role has to be the one that T sets in its constructor. The first match
// wins.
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
    // An element outranks a nested group on the same child, even when both its sizes are -1 and
    // the rect size is used.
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
    // Read before the anchors are overwritten, since a node's size depends on them.
    Vec2 size = child->RectSizeIn(parentSize);
    if (setW) size.x = w;
    if (setH) size.y = h;
    child->anchorMin = child->anchorMax = {0, 0};
    child->sizeDelta = size;
    // With both anchors in the corner this is the pivot's position: x = 20, width 100 and pivot
    // 0.5 give 70.
    child->anchoredPosition = {x + child->pivot.x * size.x, y + child->pivot.y * size.y};
}

// free is negative when the content is too large; centred, -40 gives -20, an equal overhang on
// both sides.
float AlignOffset(int slot, float free) {  // slot 0 start, 1 centre, 2 end
    return slot == 0 ? 0 : slot == 1 ? free * 0.5f : free;
}

}  // namespace

namespace {
float& Along(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

// Rows and columns are one algorithm along either axis: children follow each other along the
// main axis (left to right, or top to bottom) and are aligned on the cross axis.
Vec2 LayoutGroup::LinearPreferred(int axis) {
    const auto& kids = LayoutChildren();
    Vec2 size = GetNode().RectSize();
    Vec2 total{padding.left + padding.right, padding.top + padding.bottom};
    float cross = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 p = ChildPreferred(kids[i], size);
        // Three children 50 long with spacing 10 and padding 5 at both ends need 180.
        Along(total, axis) += Along(p, axis) + (i ? spacing : 0);
        cross = std::max(cross, Along(p, 1 - axis));
    }
    Along(total, 1 - axis) += cross;
    return total;
}

void LayoutGroup::LinearLayout(int axis) {
    const auto& kids = LayoutChildren();
    // Must come before kids.size() - 1, which would wrap around for an empty list.
    if (kids.empty()) return;
    Vec2 size = GetNode().RectSize();
    Vec2 avail{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const int cross = 1 - axis;
    std::vector<Vec2>& pref = prefs;
    pref.clear();
    float total = spacing * float(kids.size() - 1);
    for (Node* k : kids) {
        pref.push_back(ChildPreferred(k, size));
        total += Along(pref.back(), axis);
    }
    if (control[axis] && expand[axis] && total < Along(avail, axis)) {
        // Spare room is split evenly: 300 available, two children of 100 and spacing 20 leave 80,
        // so both grow by 40. Children are not shrunk when room is short.
        float extra = (Along(avail, axis) - total) / float(kids.size());
        for (auto& p : pref) Along(p, axis) += extra;
        total = Along(avail, axis);
    }
    // alignment slots: 0 start, 1 centre, 2 end; on y the start is the top
    int slot[2] = {int(childAlignment) % 3, int(childAlignment) / 3};
    float cursor = AlignOffset(slot[axis], Along(avail, axis) - total);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 own = kids[i]->RectSizeIn(size);
        Vec2 s;
        Along(s, axis) = control[axis] ? Along(pref[i], axis) : Along(own, axis);
        Along(s, cross) = control[cross] ? (expand[cross] ? Along(avail, cross) : Along(pref[i], cross))
                                         : Along(own, cross);
        float x, y;
        if (axis == 0) {
            x = padding.left + cursor;
            // y counts up from the bottom while slot 0 means top, hence 2 - slot.
            y = padding.bottom + AlignOffset(2 - slot[1], avail.y - s.y);
        } else {
            x = padding.left + AlignOffset(slot[0], avail.x - s.x);
            y = size.y - padding.top - cursor - s.y;
        }
        Place(kids[i], size, x, y, s.x, s.y, childControlWidth, childControlHeight);
        cursor += Along(s, axis) + spacing;
    }
}

int GridLayoutGroup::Columns() const {
    if (columns > 0) return columns;
    float avail = GetNode().RectSize().x - padding.left - padding.right;
    // n cells need n * cell + (n - 1) * spacing, so one spacing is added to the room first: 320
    // wide with cells of 100 and spacing 10 gives 330 / 110 = 3.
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
    // The block is aligned as a whole, so a part-filled last row keeps to the left columns.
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
    // The difference is added because sizeDelta is not the size when anchors stretch: a size of
    // 200 with sizeDelta -20, wanted 250, gives 30.
    if (fitWidth) sd.x += want.x - current.x;
    if (fitHeight) sd.y += want.y - current.y;
    node.SetSize(sd);
    // Children placed against the old size have to move to suit the new one.
    if (auto* group = node.GetComponent<LayoutGroup>()) group->Rebuild();
}

}  // namespace eng
