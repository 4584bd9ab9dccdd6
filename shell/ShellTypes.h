#pragma once
// Values shared by every subsystem: game kinds, board quarters, square kinds, server choice.
namespace qirova {

enum class GamesType {
    Tournament = 0,
    Player2 = 1,
    Player3 = 2,
    Player4 = 3,
    QuickPlay = 4,
    LocalMultiplayer = 5,
    WithComputer = 6,
    Private = 7
};

enum class PathType { topRight = 0, topLeft = 1, bottomRight = 2, bottomLeft = 3, none = 4 };

enum class ElementType { immortalLand = 0, mortalLand = 1, diversen = 2, home = 3 };

enum class SERVER { Production = 0, info = 1, Staging = 2, Developer = 3, Custom = 4 };

}  // namespace qirova
