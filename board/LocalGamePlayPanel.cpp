/*
 * Collects the settings of a local match and starts it. Enabling the panel returns it to two
 * players, empty names and a separate colour for each row. Picking a colour takes two calls:
 * SelectColor remembers the row, then SetPlayerColors gives it the colour. OpenGameScene checks
 * the names and leaves names, count and game type in GameStaticData, where the match screen reads
 * them.
 */
#include "board/LocalGamePlayPanel.h"

#include <algorithm>
#include <cctype>

#include "board/BoardAccess.h"
#include "board/GameController.h"
#include "board/Utility.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "shell/GameStaticData.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

std::string Trim(const std::string& s) {
    // The two ends close in on the text: for two spaces, "Bo" and one space, b stops at 2 and e at
    // 4. In a string of spaces they meet, which gives an empty result.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace((unsigned char)s[b])) ++b;
    while (e > b && std::isspace((unsigned char)s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Upper(std::string s) {
    // The cast matters for bytes above 127, which can be negative as char and are then not valid
    // input for toupper.
    for (char& c : s) c = char(std::toupper((unsigned char)c));
    return s;
}

}  // namespace

void PlayerDetail::ShowObject(bool b) {
    if (mainObj) mainObj->SetActive(b);
    open = b;
}

void LocalGamePlayPanel::OnEnable() {
    SetPlayerCount(2);
    ResetPlayerInputField();
    if (selector) selector->SetActive(false);
}

void LocalGamePlayPanel::SetPlayerCount(int number) {
    // With number 3, rows 0 to 2 open and button 1 is drawn active. The open rows are thus the
    // leading ones, which CheckForErrors relies on when it stops at the first closed row.
    for (size_t k = 0; k < goPlayerDetails.size(); ++k) goPlayerDetails[k].ShowObject(int(k) < number);
    for (size_t k = 0; k < imgPlayerCountButton.size(); ++k)
        if (imgPlayerCountButton[k])
            imgPlayerCountButton[k]->SetSprite(number == int(k) + 2 ? activeButtonSprite
                                                                    : normalButtonSprite);
    numbersOfPlayer = number;
}

// Changes only the picture. Callers update selectedColors beside it, or a row would show one
// colour and hold another.
void LocalGamePlayPanel::ShowColour(int row, int colorIndex) {
    if (row < 0 || row >= int(goPlayerDetails.size())) return;
    eng::Button* b = goPlayerDetails[row].colorButton;
    eng::Image* img = b ? b->GetNode().GetComponent<eng::Image>() : nullptr;
    if (img && colorIndex >= 0 && colorIndex < int(playerColors.size()))
        img->SetSprite(playerColors[colorIndex]);
}

void LocalGamePlayPanel::ResetPlayerInputField() {
    // The zeros only give the list its size; the loop then gives row k colour k, so that
    // SetPlayerColors can find a holder for each colour.
    if (selectedColors.empty()) selectedColors.assign(4, 0);
    for (size_t k = 0; k < goPlayerDetails.size(); ++k) {
        if (goPlayerDetails[k].playerNameInput) goPlayerDetails[k].playerNameInput->SetText("");
        ShowColour(int(k), int(k));
        if (k < selectedColors.size()) selectedColors[k] = int(k);
    }
}

void LocalGamePlayPanel::SelectColor(int playerIndex) {
    playerSelectingColor = playerIndex;
}

void LocalGamePlayPanel::SetPlayerColors(int colorIndex) {
    int r = playerSelectingColor;
    if (r < 0 || r >= int(selectedColors.size())) return;
    // Colours are swapped, so no two rows end up with the same one. From 0, 1, 2, 3, row 0
    // choosing 2 gives 2, 1, 0, 3. The search includes closed rows, so a colour held by a hidden
    // row can be taken too.
    auto it = std::find(selectedColors.begin(), selectedColors.end(), colorIndex);
    if (it == selectedColors.end()) {
        platform::Log::Warning("LocalGamePlayPanel: no row has colour " + std::to_string(colorIndex));
        return;
    }
    int s = int(it - selectedColors.begin());
    if (s == r) return;
    int old = selectedColors[r];
    ShowColour(r, colorIndex);
    selectedColors[r] = colorIndex;
    ShowColour(s, old);
    selectedColors[s] = old;
}

std::vector<int> LocalGamePlayPanel::GetSelectedPlayerColor() const {
    // The clamp keeps the end of the range inside the list; before the list is filled the result
    // is empty.
    int n = std::clamp(numbersOfPlayer, 0, int(selectedColors.size()));
    return std::vector<int>(selectedColors.begin(), selectedColors.begin() + n);
}

std::string LocalGamePlayPanel::ErrorTextForRow(int k) const {
    // A row without an error colour of its own gets white.
    eng::Color c = k >= 0 && k < int(colorForError.size()) ? colorForError[k] : eng::Color::White();
    return "Please Enter Name For " + Utility::GetColoredString(c, Upper(Utility::GetColorName(k))) +
           " player";
}

bool LocalGamePlayPanel::CheckForErrors() {
    std::vector<std::string> names;
    for (size_t k = 0; k < goPlayerDetails.size() && goPlayerDetails[k].IsOpen(); ++k) {
        eng::InputField* input = goPlayerDetails[k].playerNameInput;
        // Trimming comes before the test, so a name made of spaces counts as missing.
        std::string name = Trim(input ? input->GetText() : std::string());
        if (name.empty()) {
            std::string text = ErrorTextForRow(int(k));
            if (MessagePanel* panel = Messages())
                panel->DisplayStyledMessage(text);  // the colour name is tagged
            else
                platform::Log::Warning("LocalGamePlayPanel: no message panel for: " + text);
            // The names above the empty row are stored even on failure, but OpenGameScene stops on
            // true, so it starts no match with the short list.
            GameStaticData::playersName = names;
            return true;
        }
        names.push_back(name);
    }
    GameStaticData::playersName = names;
    return false;
}

void LocalGamePlayPanel::OpenGameScene() {
    if (CheckForErrors()) return;
    // These must be set before the match screen opens, because its OnEnable tests gamesType and
    // seats the players from playerCount and playersName straight away.
    GameStaticData::playerCount = numbersOfPlayer;
    GameStaticData::gamesType = GamesType::LocalMultiplayer;
    GetNode().SetActive(false);
    if (UIManager* registry = GetUIManager()) registry->HideHomeScreen();
    MyExtension::Open(LocalMatchScreen());
}

void LocalGamePlayPanel::CloseButtonTap() {
    GetNode().SetActive(false);
    if (UIManager* registry = GetUIManager()) registry->ShowHomeScreen();
}

}  // namespace qirova
