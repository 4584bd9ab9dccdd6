#pragma once
// Records of the cash-table listing and the colour choice, read from JSON by field name, and the
// colour names and indices they carry.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/DebugLog.h"

namespace qirova {

// ---- the listing ----

// A row of "tableData".
struct GetAllTableData {
    std::string _id;  // the table id
    std::int32_t onlineUser = 0;
    double entryFee = 0;
    double totalPrice = 0;  // the prize
    double totalCom = 0;
    std::string goti;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("onlineUser", onlineUser);
        v("entryFee", entryFee);
        v("totalPrice", totalPrice);
        v("totalCom", totalCom);
        v("goti", goti);
    }
};

// "result" of "getAllTable": the tables of one filter.
struct TableDataItem {
    std::string nameSpace;
    std::int32_t tableType = 0;
    std::int32_t selectedGoti = 0;
    std::vector<GetAllTableData> tableData;

    template <class V>
    void Fields(V& v) {
        v("nameSpace", nameSpace);
        v("tableType", tableType);
        v("selectedGoti", selectedGoti);
        v("tableData", tableData);
    }
};

// The broadcast "UpdateTableListingData".
struct UpdateTableListingData {
    std::string tableId;
    std::int32_t onlinePlayer = 0;

    template <class V>
    void Fields(V& v) {
        v("tableId", tableId);
        v("onlinePlayer", onlinePlayer);
    }
};

// ---- entering a table and choosing a colour ----

// "result" of "enterRoom": the seat and the colours.
struct EnterRoomData {
    std::string uniqueId;                    // the seat identifier
    std::vector<std::string> selectedColor;  // taken colour names
    std::vector<std::string> colorName;      // free colour names
    std::vector<std::int32_t> colorId;       // free colour indices

    template <class V>
    void Fields(V& v) {
        v("uniqueId", uniqueId);
        v("selectedColor", selectedColor);
        v("colorName", colorName);
        v("colorId", colorId);
    }
};

struct UserSelectGotiPlayers {
    std::int32_t timer = 0;
    std::string selectedGoti;  // colour name
    std::string socketId;
    std::string playerId;
    std::string userSelectTableId;

    template <class V>
    void Fields(V& v) {
        v("timer", timer);
        v("selectedGoti", selectedGoti);
        v("socketId", socketId);
        v("playerId", playerId);
        v("userSelectTableId", userSelectTableId);
    }
};

// "result" of "userSelectGoti" and of the broadcast "getUserSelectGoti".
struct UserSelectGoti {
    std::string TableId;
    std::string uniqueId;
    std::vector<UserSelectGotiPlayers> players;

    template <class V>
    void Fields(V& v) {
        v("TableId", TableId);
        v("uniqueId", uniqueId);
        v("players", players);
    }
};

// "result" of "userSelectGotiRemove", as answer and as broadcast.
struct UserSelectGotiRemove {
    std::string uniqueId;
    std::string removeGotiColor;  // the colour name released

    template <class V>
    void Fields(V& v) {
        v("uniqueId", uniqueId);
        v("removeGotiColor", removeGotiColor);
    }
};

// The broadcast "SelectedToken": the colours now free, names and indices pairwise.
struct SelectedToken {
    std::vector<std::string> colorName;
    std::vector<std::int32_t> colorId;

    template <class V>
    void Fields(V& v) {
        v("colorName", colorName);
        v("colorId", colorId);
    }
};

// ---- colours ----

struct GotiColor {
    static constexpr int kCount = 4;

    // "yellow", "blue", "red", "green" for 0..3; empty otherwise.
    static std::string NameOf(int index) {
        static const char* const kNames[kCount] = {"yellow", "blue", "red", "green"};
        return index >= 0 && index < kCount ? kNames[index] : "";
    }
    // The index of a lower-case colour name; -1 for any other name.
    static int IndexOf(std::string_view name) {
        for (int i = 0; i < kCount; ++i)
            if (name == NameOf(i)) return i;
        return -1;
    }
    static bool Valid(int index) { return index >= 0 && index < kCount; }

    // The indices of the named colours, in order; unknown and repeated names are logged and skipped.
    static std::vector<int> IndicesOfNames(const std::vector<std::string>& names, std::string_view what) {
        std::vector<int> out;
        for (const std::string& name : names) {
            const int index = IndexOf(name);
            if (index < 0)
                platform::Log::Warning(std::string(what) + ": \"" + name.substr(0, 16) +
                                       "\" is no colour; skipped");
            else if (std::find(out.begin(), out.end(), index) != out.end())
                platform::Log::Warning(std::string(what) + ": \"" + name + "\" is named twice; skipped");
            else
                out.push_back(index);
        }
        return out;
    }
    // The colour indices 0..3 of the list, in order; others and repeats are logged and skipped.
    static std::vector<int> BoundedIndices(const std::vector<std::int32_t>& ids, std::string_view what) {
        std::vector<int> out;
        for (std::int32_t id : ids) {
            if (!Valid(id))
                platform::Log::Warning(std::string(what) + ": colour index " + std::to_string(id) +
                                       " is outside 0-3; skipped");
            else if (std::find(out.begin(), out.end(), id) != out.end())
                platform::Log::Warning(std::string(what) + ": colour index " + std::to_string(id) +
                                       " is named twice; skipped");
            else
                out.push_back(id);
        }
        return out;
    }
};

// The colours the players of a choice have taken, as indices; names of no colour are skipped.
inline std::vector<int> TakenColors(const UserSelectGoti& choice, std::string_view what) {
    std::vector<std::string> names;
    for (const UserSelectGotiPlayers& player : choice.players) names.push_back(player.selectedGoti);
    return GotiColor::IndicesOfNames(names, what);
}

}  // namespace qirova
