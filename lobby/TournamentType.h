#pragma once
// The kinds of tournament by their prize split, as the list names them.
#include <string>
#include <string_view>

namespace qirova {

struct TournamentType {
    std::string displayName;
    int number = 0;  // how many players win a prize; 0 for an unknown kind

    // "1v1" -> "1V1 Battle" (1), "2winner" -> "2 Winners" (2), anything else "ERROR" (0).
    static TournamentType GetTournamentTypeFromName(std::string_view name);
};

}  // namespace qirova
