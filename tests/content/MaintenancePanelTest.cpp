// The maintenance panel: opened by the session's broadcast with its message; while open, each
// reconnection asks the server for the maintenance status again, whose answer can close it.
#include <gtest/gtest.h>

#include "content/MaintenancePanel.h"
#include "engine/Text.h"
#include "session/Lobby.h"
#include "tests/content/ContentTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

class Maintenance : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.Ready()); }
    MaintenancePanel* panel() { return app.Ui().maintenancePanel; }
    bool Shown() { return app.Ui().IsSlotShown(panel()); }
    size_t StatusRequests() { return app.Sent("GetServerMaintenanceStatus"); }
    // The socket comes back and the session re-attaches the player.
    void Reconnect() {
        app.app->fake->SessionEvent("reconnect", "1");
        ASSERT_TRUE(app.Answer("ReconnectPlayer", Envelope("success", "")));
    }
    ContentApp app;
};

TEST_F(Maintenance, TheForcedLogoutBroadcastOpensItWithTheMessage) {
    app.Root().Broadcast("maintenanceForceLogout", {{"status", "maintenance"}, {"message", "Back at 5 PM"}});
    ASSERT_TRUE(Shown());
    EXPECT_EQ(panel()->txtMessage->GetText(), "Back at 5 PM");
}

TEST_F(Maintenance, AReconnectionWhileOpenAsksForTheStatusAndTheAnswerCanCloseIt) {
    ASSERT_TRUE(Game::Lobby::calls.OpenMaintenancePanel);
    Game::Lobby::calls.OpenMaintenancePanel("Upgrading");
    ASSERT_TRUE(Shown());
    Reconnect();
    ASSERT_EQ(StatusRequests(), 1u);
    ASSERT_TRUE(
        app.Answer("GetServerMaintenanceStatus", Envelope("success", {{"maintenanceModeActivated", true}})));
    EXPECT_TRUE(Shown());
    Reconnect();
    ASSERT_EQ(StatusRequests(), 2u);
    ASSERT_TRUE(
        app.Answer("GetServerMaintenanceStatus", Envelope("success", {{"maintenanceModeActivated", false}})));
    EXPECT_FALSE(Shown());

    // closed: reconnections leave the status alone
    Reconnect();
    Reconnect();
    EXPECT_EQ(StatusRequests(), 2u);
}

TEST_F(Maintenance, ReopeningDoesNotListenTwice) {
    panel()->OpenPanel("a");
    app.Ui().CloseSlot(panel());
    panel()->OpenPanel("b");
    panel()->OpenPanel("c");
    EXPECT_EQ(panel()->txtMessage->GetText(), "c");
    Reconnect();
    EXPECT_EQ(StatusRequests(), 1u);
}

}  // namespace
