#pragma once
// The standard board as plain data: a 15x15 grid, the ring of 52 squares in walking order
// (clockwise) with their kinds, the four home columns and the four yards.
#include <array>

#include "engine/Math.h"
#include "shell/ShellTypes.h"

namespace qirova {

// A cell of the grid; row 0 is the bottom row, column 0 the left column.
struct GridCell {
    int col = 0;
    int row = 0;
    constexpr bool operator==(const GridCell&) const = default;
};

struct RingSquare {
    GridCell cell;
    ElementType type = ElementType::mortalLand;
    bool stared = false;
    PathType startPointOf = PathType::none;
};

class BoardLayout {
public:
    static constexpr int kGridSize = 15;
    static constexpr int kRingLength = 52;
    static constexpr int kQuarters = 4;
    static constexpr int kStartSpacing = 13;  // ring squares between two start squares
    static constexpr int kStarOffset = 8;     // a star square lies this far past each start
    static constexpr int kHomeLength = 6;     // five column squares and the final home square
    static constexpr int kPathLength = kRingLength - 1 + kHomeLength;  // 57
    static constexpr int kYardCells = 6;

    static const BoardLayout& Standard();

    const std::array<RingSquare, kRingLength>& Ring() const { return ring; }
    // The home column of a quarter in walking order; the last entry is the final home square.
    const std::array<GridCell, kHomeLength>& Home(PathType quarter) const;
    int StartIndex(PathType quarter) const;
    int DiversenIndex(PathType quarter) const;
    int StarIndex(PathType quarter) const;

    // Lower-left cell of the quarter's 6x6 yard.
    static GridCell YardOrigin(PathType quarter);
    // Centre of the yard in grid units (cell corners at integers).
    static eng::Vec2 YardCentre(PathType quarter);
    // Offset of yard slot k (0..3) from the yard centre, in grid units.
    static eng::Vec2 YardSlotOffset(int k);

    // Grid units to board units: origin at the board centre, y up, the board `boardSize` wide.
    static eng::Vec2 GridToBoard(eng::Vec2 grid, float boardSize);
    static eng::Vec2 CellCentre(GridCell cell, float boardSize);

private:
    BoardLayout();
    std::array<RingSquare, kRingLength> ring;
    std::array<std::array<GridCell, kHomeLength>, kQuarters> homes;
    std::array<int, kQuarters> startIndex{};
    std::array<int, kQuarters> diversenIndex{};
};

}  // namespace qirova
