#pragma once
// What the withdrawal and purchase histories share: a list asked for each time it opens, its own
// busy indicator on the first opening for a player, and rows rebuilt only when the server's
// answer changed. The screens differ in the request, the record and the row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"
#include "shell/UnchangedAnswer.h"

namespace eng {
class Node;
class Text;
class ScrollList;
}  // namespace eng

namespace qirova {

class SocketGameManager;

class HistoryList : public MonoTemplate {
public:
    // Rows shown at most; a longer answer is cut with a log line.
    static constexpr std::size_t kMaxRows = 1000;

    HistoryList();
    ~HistoryList() override;

    // ---- layout ----
    eng::Node* dataParent = nullptr;  // holds the rows
    eng::Node* loader = nullptr;      // the list's own busy indicator
    eng::ScrollList* scrollView = nullptr;
    eng::Text* emptyText = nullptr;  // the one line of an empty list; optional

    // ---- state ----
    UnchangedAnswer previousEventResponse;
    std::string previousEventCallPlayerId;

    void CallEvent();
    // Destroys all rows.
    void Reset();
    void CloseButtonTap();
    // The answer (or failure) of the request sent for `askedFor`.
    void OnAnswer(const std::string& askedFor, const net::AckReply& reply);

    std::size_t RowCount() const { return rowCount; }
    bool IsLoading() const { return loading; }
    // The signed-in player's id; empty before sign-in.
    static std::string CurrentPlayerId();

protected:
    void OnEnable() override;

    // "getUserWithdrawList" and the like: names the request in log lines.
    virtual const char* EventName() const = 0;
    virtual void Send(SocketGameManager& requests, net::AckCallback ack) = 0;
    // Makes and fills one row from a "result" element; false when the element is skipped.
    virtual bool AddRow(const nlohmann::json& element, const std::string& where) = 0;

private:
    void ShowLoader(bool shown);
    void RefreshEmptyLine();

    std::size_t rowCount = 0;
    bool loading = false;
    bool listShown = false;  // a list was shown for the current player
    std::uint64_t requestsSent = 0;
    std::shared_ptr<HistoryList*> self;
};

}  // namespace qirova
