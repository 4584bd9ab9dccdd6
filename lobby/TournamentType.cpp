/*
 * Turns a kind's name into display text and winner count by exact, case-sensitive comparison.
 */
#include "lobby/TournamentType.h"

namespace qirova {

TournamentType TournamentType::GetTournamentTypeFromName(std::string_view name) {
    if (name == "1v1") return {"1V1 Battle", 1};
    if (name == "2winner") return {"2 Winners", 2};
    return {"ERROR", 0};
}

}  // namespace qirova
