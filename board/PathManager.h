#pragma once
// All squares of one board in walking order (the shared ring and the four home columns), and
// the path a pawn of each quarter walks, from its start square to its final home square.
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "shell/MonoTemplate.h"
#include "shell/ShellTypes.h"

namespace qirova {

class PathElement;

class PathManager : public MonoTemplate {
public:
    // Raised after the paths of the local seats are set.
    static inline eng::Event<> onPathCompleteSetup;

    std::vector<PathElement*> path;  // the closed ring
    std::vector<PathElement*> topRightHome, bottomRightHome, bottomLeftHome, topLeftHome;
    int topRightPathStartIndex = 0;
    int bottomRightPathStartIndex = 0;
    int bottomLeftPathStartIndex = 0;
    int topLeftPathStartIndex = 0;
    // authoring aids of the board editor
    eng::Color lineColor = eng::Color::Hex(0xFF00FF);
    eng::Color elementsColor = eng::Color::Black();
    float radius = 0.06f;
    PathType showPath = PathType::none;

    // Empty for none.
    std::vector<PathElement*> GetPathForPawns(PathType pathType) const;
    std::vector<PathElement*> GetPathFromstartPoint(int index, PathType type) const;
    // Empty for none.
    const std::vector<PathElement*>& GetHomePath(PathType type) const;
    void SetPathStartPoints();
    void SetPathForPlayers();

protected:
    void OnEnable() override;
};

}  // namespace qirova
