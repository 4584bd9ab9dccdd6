/*
 * Turns the closed ring and the home columns into one walking path per seat. Enabling it first
 * finds the quarters' start squares from the marks on the squares, then hands each seat of the
 * local match its own list, with the home column appended. Pawns later count their progress along
 * that list, not along the ring.
 */
#include "board/PathManager.h"

#include "board/BoardAccess.h"
#include "board/GameController.h"
#include "board/PathElement.h"
#include "board/PlayerData.h"

namespace qirova {

void PathManager::OnEnable() {
    SetPathStartPoints();
    SetPathForPlayers();
}

void PathManager::SetPathStartPoints() {
    for (size_t i = 0; i < path.size(); ++i) {
        // A quarter with no marked square keeps its former index, 0 by default; if two squares
        // carry the same mark, the later one wins.
        if (!path[i]) continue;
        switch (path[i]->startPointOf) {
            case PathType::topRight:
                topRightPathStartIndex = int(i);
                break;
            case PathType::topLeft:
                topLeftPathStartIndex = int(i);
                break;
            case PathType::bottomRight:
                bottomRightPathStartIndex = int(i);
                break;
            case PathType::bottomLeft:
                bottomLeftPathStartIndex = int(i);
                break;
            case PathType::none:
                break;
        }
    }
}

std::vector<PathElement*> PathManager::GetPathForPawns(PathType pathType) const {
    switch (pathType) {
        case PathType::topRight:
            return GetPathFromstartPoint(topRightPathStartIndex, PathType::topRight);
        case PathType::topLeft:
            return GetPathFromstartPoint(topLeftPathStartIndex, PathType::topLeft);
        case PathType::bottomRight:
            return GetPathFromstartPoint(bottomRightPathStartIndex, PathType::bottomRight);
        case PathType::bottomLeft:
            return GetPathFromstartPoint(bottomLeftPathStartIndex, PathType::bottomLeft);
        case PathType::none:
            break;
    }
    return {};
}

std::vector<PathElement*> PathManager::GetPathFromstartPoint(int index, PathType type) const {
    std::vector<PathElement*> list;
    const int ringLength = int(path.size());
    if (ringLength == 0) return list;
    // Brings an index outside the ring back into it: with 52 squares, -1 becomes 51 and 52 becomes
    // 0.
    index = ((index % ringLength) + ringLength) % ringLength;
    int diversenCount = 0;
    for (int j = 0; j < ringLength; ++j) {
        PathElement* square = path[(index + j) % ringLength];
        list.push_back(square);
        // The fourth diversen square still belongs to the path, and the home column follows right
        // after it. With fewer than four, the whole ring is taken once. Null entries stay in the
        // list but do not count.
        if (square && square->type == ElementType::diversen && ++diversenCount == 4) break;
    }
    const auto& home = GetHomePath(type);
    list.insert(list.end(), home.begin(), home.end());
    return list;
}

const std::vector<PathElement*>& PathManager::GetHomePath(PathType type) const {
    static const std::vector<PathElement*> none;
    switch (type) {
        case PathType::topRight:
            return topRightHome;
        case PathType::topLeft:
            return topLeftHome;
        case PathType::bottomRight:
            return bottomRightHome;
        case PathType::bottomLeft:
            return bottomLeftHome;
        case PathType::none:
            break;
    }
    return none;
}

void PathManager::SetPathForPlayers() {
    if (GameController* screen = LocalMatchScreen()) {
        for (PlayerData* seat : screen->GetPlayers()) {
            if (!seat) continue;
            seat->path = GetPathForPawns(seat->gamePathType);
            // Must follow the assignment, because CLearPath empties the squares found in
            // seat->path.
            seat->CLearPath();
        }
    }
    onPathCompleteSetup.Invoke();
}

}  // namespace qirova
