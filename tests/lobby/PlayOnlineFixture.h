#pragma once
// The table listing on the whole app with a fake game server: helpers to open it, answer its
// requests with tables and read its rows.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Toggle.h"
#include "lobby/ColorSelector.h"
#include "lobby/PlayOnline.h"
#include "lobby/PlayOnlineInsufficientBalancePopup.h"
#include "lobby/TableData.h"
#include "shell/GameStaticData.h"
#include "shell/Loader.h"
#include "tests/lobby/HomeFixture.h"

namespace lobbytest {

using qirova::ColorSelector;
using qirova::PlayOnline;
using qirova::TableData;

inline ordered_json Table(const std::string& id, int online, double fee, double prize) {
    return {{"_id", id},           {"onlineUser", online}, {"entryFee", fee},
            {"totalPrice", prize}, {"totalCom", 2},        {"goti", "1"}};
}

inline ordered_json Tables(int tableType, int goti, std::vector<ordered_json> rows,
                           const std::string& nameSpace = "normal") {
    return {{"nameSpace", nameSpace},
            {"tableType", tableType},
            {"selectedGoti", goti},
            {"tableData", ordered_json(std::move(rows))}};
}

// The "result" of "enterRoom" with the taken and free colours.
inline ordered_json Seat(std::vector<std::string> taken, std::vector<std::string> freeNames,
                         std::vector<int> freeIds, const std::string& uniqueId = "U-77") {
    return {{"uniqueId", uniqueId}, {"selectedColor", taken}, {"colorName", freeNames}, {"colorId", freeIds}};
}

class ListingTest : public HomeTest {
protected:
    PlayOnline* listing = nullptr;

    void SetUp() override {
        HomeTest::SetUp();
        listing = Ui().playOnline;
        ASSERT_NE(listing, nullptr);
    }

    void OpenListing(int tableSize = 2) {
        listing->OpenWindow(tableSize);
        app->Run(1.0 / 60);
    }
    bool ListingShown() { return qirova::MyExtension::IsShown(listing); }

    // Answers the oldest unanswered "getAllTable".
    bool AnswerTables(int tableType, int goti, std::vector<ordered_json> rows,
                      const std::string& status = "success", const std::string& nameSpace = "normal") {
        return app->Answer("getAllTable",
                           Envelope(status, Tables(tableType, goti, std::move(rows), nameSpace)));
    }
    // Opens the two-seat listing and fills it with tables T-1..T-n.
    void OpenWithTables(int n) {
        OpenListing(2);
        std::vector<ordered_json> rows;
        for (int i = 1; i <= n; ++i) rows.push_back(Table("T-" + std::to_string(i), i, 10.0 * i, 18.0 * i));
        ASSERT_TRUE(AnswerTables(2, 1, rows));
    }

    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (TableData* row : listing->TableDataObjectList) ids.push_back(row->TableId());
        return ids;
    }
    TableData* Row(const std::string& id) {
        for (TableData* row : listing->TableDataObjectList)
            if (row->TableId() == id) return row;
        return nullptr;
    }
    // Rows still in the scene after deferred destruction.
    std::size_t RowsInScene() {
        app->Run(1.0 / 60);
        std::size_t n = 0;
        for (const auto& child : listing->Parent->Children())
            if (child->GetComponent<TableData>() && !child->IsDestroyed()) ++n;
        return n;
    }

    bool LoaderShown() { return qirova::MyExtension::IsShown(Ui().loader); }
    bool ListLoaderShown() { return listing->loader->ActiveInHierarchy(); }
    ColorSelector* Selector() { return listing->selector; }
    bool SelectorShown() { return qirova::MyExtension::IsShown(listing->selector); }
    bool PopupShown() { return qirova::MyExtension::IsShown(listing->insufficientBalancePopup); }

    // "tableType/selectedGoti" of every emit of a listing request, in order.
    std::vector<std::string> Filters(const std::string& event) {
        std::vector<std::string> out;
        for (const auto* e : Root().EmitsOf(event))
            out.push_back(e->arg.value("tableType", std::string("?")) + "/" +
                          e->arg.value("selectedGoti", std::string("?")));
        return out;
    }
    // The listing requests, in the order they left.
    std::vector<std::string> ListingRequests() {
        std::vector<std::string> out;
        for (const auto& e : Root().Emits())
            if (e.event == "getAllTable" || e.event == "JoinTableListing" || e.event == "LeaveTableListing")
                out.push_back(e.event + " " + e.arg.value("tableType", std::string("?")) + "/" +
                              e.arg.value("selectedGoti", std::string("?")));
        return out;
    }

    // Taps the Play button of a row and answers "enterRoom" with the given envelope.
    void EnterTable(const std::string& id, const ordered_json& envelope) {
        TableData* row = Row(id);
        ASSERT_NE(row, nullptr) << id;
        row->JoinButton->Click();
        ASSERT_TRUE(app->Answer("enterRoom", envelope));
    }
};

}  // namespace lobbytest
