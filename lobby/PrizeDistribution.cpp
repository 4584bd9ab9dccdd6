/*
 * Fills the prize popup from a tournament's name, two prizes and entry fee, then opens it. Texts
 * and rows go through helpers that skip null fields, so a layout may leave parts out.
 */
#include "lobby/PrizeDistribution.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"

namespace qirova {

using platform::Log;

namespace {

void Show(eng::Node* row, bool shown) {
    if (row) row->SetActive(shown);
}

void Write(eng::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

std::string PrizeDistribution::PrizeText(double value) {
    // The range is tested before the cast, because converting a double beyond float's range is
    // undefined behaviour in C++.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return "0";
    // Rounding to float drops the noise of double arithmetic: 0.30000000000000004 is written as
    // "0.3".
    const float single = static_cast<float>(value);
    // Plain notation needs room: the largest float takes 39 digits, which fits.
    char digits[64];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, single, std::chars_format::fixed);
    return ec == std::errc() ? std::string(digits, end) : "0";
}

void PrizeDistribution::OpenPrizeDistribution(const std::string& tName, double player1WinPrice,
                                              double player2WinPrice, const std::string& eFee) {
    const std::string name = eng::CutText(tName, limits::kName);
    Log::Debug("tname => " + name);
    Write(title, name);
    Write(entryFee, eng::CutText(eFee, limits::kName));
    Write(plr1, PrizeText(player1WinPrice));
    // Compares the full name, not the shortened one shown as the title.
    const bool oneWinner = tName == "1v1";
    Write(plr2, oneWinner ? "0" : PrizeText(player2WinPrice));
    Write(plr3, "0");
    Write(plr4, "0");
    Show(player1, true);
    Show(player2, true);
    Show(player3, !oneWinner);
    Show(player4, !oneWinner);
    // Both heights are set explicitly, so a card shortened for "1v1" grows back for the next
    // tournament. The width is kept.
    if (card) card->SetSize({card->sizeDelta.x, oneWinner ? cardHeight - hiddenRanksHeight : cardHeight});
    // Opening comes last, when every field is already filled.
    MyExtension::Open(this);
}

void PrizeDistribution::closebuttonTap() {
    MyExtension::Close(this);
}

}  // namespace qirova
