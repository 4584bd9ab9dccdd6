#include "board/BoardLayout.h"

namespace qirova {

namespace {

// Quarters in walking order from the ring's first square, with the quarter's index as PathType.
constexpr PathType kWalkOrder[4] = {PathType::bottomLeft, PathType::topLeft, PathType::topRight,
                                    PathType::bottomRight};

void Append(std::array<RingSquare, BoardLayout::kRingLength>& ring, int& n, GridCell from, GridCell step,
            int count) {
    for (int i = 0; i < count; ++i) ring[n++].cell = {from.col + step.col * i, from.row + step.row * i};
}

}  // namespace

BoardLayout::BoardLayout() {
    // Clockwise round the cross, starting on the bottom-left quarter's start square.
    int n = 0;
    Append(ring, n, {6, 1}, {0, 1}, 5);    // up the bottom arm's left column
    Append(ring, n, {5, 6}, {-1, 0}, 6);   // out along the left arm's lower row
    Append(ring, n, {0, 7}, {0, 1}, 1);    // the left arm's end
    Append(ring, n, {0, 8}, {1, 0}, 6);    // in along the left arm's upper row
    Append(ring, n, {6, 9}, {0, 1}, 6);    // up the top arm's left column
    Append(ring, n, {7, 14}, {0, 1}, 1);   // the top arm's end
    Append(ring, n, {8, 14}, {0, -1}, 6);  // down the top arm's right column
    Append(ring, n, {9, 8}, {1, 0}, 6);    // out along the right arm's upper row
    Append(ring, n, {14, 7}, {0, 1}, 1);   // the right arm's end
    Append(ring, n, {14, 6}, {-1, 0}, 6);  // in along the right arm's lower row
    Append(ring, n, {8, 5}, {0, -1}, 6);   // down the bottom arm's right column
    Append(ring, n, {7, 0}, {0, 1}, 1);    // the bottom arm's end
    Append(ring, n, {6, 0}, {0, 1}, 1);

    for (int q = 0; q < kQuarters; ++q) {
        PathType quarter = kWalkOrder[q];
        int start = q * kStartSpacing;
        int diversen = (start + kRingLength - 2) % kRingLength;
        int star = start + kStarOffset;
        startIndex[int(quarter)] = start;
        diversenIndex[int(quarter)] = diversen;
        ring[start].type = ElementType::immortalLand;
        ring[start].startPointOf = quarter;
        ring[star].type = ElementType::immortalLand;
        ring[star].stared = true;
        ring[diversen].type = ElementType::diversen;
    }

    // Home columns run from the arm's end towards the centre; the last square is in the centre.
    auto column = [](GridCell first, GridCell step) {
        std::array<GridCell, kHomeLength> c;
        for (int i = 0; i < kHomeLength; ++i) c[i] = {first.col + step.col * i, first.row + step.row * i};
        return c;
    };
    homes[int(PathType::bottomLeft)] = column({7, 1}, {0, 1});
    homes[int(PathType::topLeft)] = column({1, 7}, {1, 0});
    homes[int(PathType::topRight)] = column({7, 13}, {0, -1});
    homes[int(PathType::bottomRight)] = column({13, 7}, {-1, 0});
}

const BoardLayout& BoardLayout::Standard() {
    static const BoardLayout layout;
    return layout;
}

const std::array<GridCell, BoardLayout::kHomeLength>& BoardLayout::Home(PathType quarter) const {
    return homes[int(quarter) & 3];
}

int BoardLayout::StartIndex(PathType quarter) const {
    return startIndex[int(quarter) & 3];
}

int BoardLayout::DiversenIndex(PathType quarter) const {
    return diversenIndex[int(quarter) & 3];
}

int BoardLayout::StarIndex(PathType quarter) const {
    return (StartIndex(quarter) + kStarOffset) % kRingLength;
}

GridCell BoardLayout::YardOrigin(PathType quarter) {
    switch (quarter) {
        case PathType::topRight:
            return {9, 9};
        case PathType::topLeft:
            return {0, 9};
        case PathType::bottomRight:
            return {9, 0};
        default:
            return {0, 0};
    }
}

eng::Vec2 BoardLayout::YardCentre(PathType quarter) {
    GridCell o = YardOrigin(quarter);
    return {o.col + kYardCells * 0.5f, o.row + kYardCells * 0.5f};
}

eng::Vec2 BoardLayout::YardSlotOffset(int k) {
    constexpr float d = 1.05f;
    switch (k & 3) {
        case 0:
            return {-d, d};
        case 1:
            return {d, d};
        case 2:
            return {-d, -d};
        default:
            return {d, -d};
    }
}

eng::Vec2 BoardLayout::GridToBoard(eng::Vec2 grid, float boardSize) {
    float cs = boardSize / kGridSize;
    return {grid.x * cs - boardSize * 0.5f, grid.y * cs - boardSize * 0.5f};
}

eng::Vec2 BoardLayout::CellCentre(GridCell cell, float boardSize) {
    return GridToBoard({cell.col + 0.5f, cell.row + 0.5f}, boardSize);
}

}  // namespace qirova
