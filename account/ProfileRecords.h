#pragma once
// Records of the profile's answers: the saved profile and the earnings report, read by field name.
#include <cstdint>
#include <string>
#include <vector>

namespace qirova {

// "result" of "UpdateProfile".
struct updateProfileResult {
    std::string playerId;
    std::string profilePic;  // empty or "default.png" when the avatar is used
    std::int32_t avatar = 0;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("profilePic", profilePic);
        v("avatar", avatar);
    }
};

namespace report {

// One day of the earnings report.
struct Result {
    std::string _id;
    std::string date;
    std::int32_t purchase = 0;
    double bet = 0;
    double win = 0;
    std::int32_t reffer = 0;
    std::int32_t bonus = 0;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("date", date);
        v("purchase", purchase);
        v("bet", bet);
        v("win", win);
        v("reffer", reffer);
        v("bonus", bonus);
    }
};

struct Total {
    std::int32_t totalPurchase = 0;
    std::int32_t totalReffer = 0;
    std::int32_t totalBonus = 0;
    double totalWin = 0;
    double totalBet = 0;

    template <class V>
    void Fields(V& v) {
        v("totalPurchase", totalPurchase);
        v("totalReffer", totalReffer);
        v("totalBonus", totalBonus);
        v("totalWin", totalWin);
        v("totalBet", totalBet);
    }
};

}  // namespace report

// The whole "GetGameDetails" answer of the report: no envelope around it.
struct ReportListData {
    std::string status;
    std::string message;
    std::vector<report::Result> result;
    report::Total total;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        v("message", message);
        v("result", result);
        v("total", total);
    }
    bool IsSuccess() const { return status == "success"; }
};

}  // namespace qirova
