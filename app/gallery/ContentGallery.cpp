/*
 * Fills the text pages, the notice, the promotional pictures and the maintenance message with
 * sample content from constants and helpers here instead of a server. The helpers provide a
 * signed-in player, long terms and pictures computed pixel by pixel. What a page needs, its player
 * or its text, is put in place before it opens; the terms page opened without text gives the
 * loading state.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "content/GameRules.h"
#include "content/MaintenancePanel.h"
#include "content/Notice.h"
#include "content/PrivacyPolicy.h"
#include "content/PromoImageItem.h"
#include "content/PromoImagesPanel.h"
#include "content/TermsAndConditions.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

// A signed-in, wallet-enabled sample player, for the pages that only such a player sees.
void SignInSamplePlayer(AppScene& a) {
    if (!a.Registry().assetOfGame) return;
    // A fresh record replaces the saved one whole, so no field of a player left by an earlier
    // entry stays behind.
    PlayerDetails player;
    player.playerId = "gallery-player";
    player.name = "Asha";
    player.isWalletEnable = true;
    a.Registry().assetOfGame->SavedLoginData = player;
}

// The length comes from repeating one paragraph under eight headings, numbered 1 to 8 in array
// order; another heading in the array needs no other change.
std::string LongTerms() {
    std::string text =
        "Terms & Conditions\n"
        "Please read these terms carefully before you play. By creating an account you accept them.\n\n";
    const char* sections[] = {
        "Eligibility",           "Your account", "Deposits and withdrawals", "Fair play",
        "Bonuses and referrals", "Suspension",   "Changes to these terms",   "Contact"};
    int n = 1;
    for (const char* section : sections) {
        text += std::to_string(n++) + ". " + section + "\n";
        text +=
            "You must be at least 18 years old and play from a state where skill games for money are "
            "allowed. Keep your login details private; every game played from your account counts as "
            "played by you. Winnings are credited to your wallet as soon as a match ends.\n\n";
    }
    return text;
}

const char* kPolicy =
    "Privacy Policy\n"
    "We collect your phone number, your name and the games you play so that we can run your account, "
    "pay your winnings and keep matches fair.\n\n"
    "What we share\n"
    "Payment details go only to our payment partner. We never sell your data.\n\n"
    "Your choices\n"
    "You can switch notifications off in the settings at any time, and ask us to delete your account "
    "through customer care.";

const char* kRules =
    "How to play\n"
    "Roll a 6 to bring a pawn out of your yard. Move your pawns around the "
    "board and into your home column; the first player with all four pawns home wins.\n\n"
    "Captures\n"
    "Landing on an opponent's pawn sends it back to its yard, except on the "
    "safe squares marked with a star.\n\n"
    "Extra turns\n"
    "A six, a capture or a pawn reaching home gives you another roll. Three sixes in a row end your turn.\n\n"
    "Time\n"
    "Each turn has a timer; a player who misses too many turns leaves the match.";

// A promotional picture drawn in memory: a diagonal two-colour gradient with soft light discs.
eng::SpriteRef SamplePromoPicture(eng::Color from, eng::Color to) {
    constexpr int w = 568, h = 848;  // the item's picture area, one texture pixel per unit
    struct Disc {
        float x, y, r, strength;
    };
    // Centre and radius are in pixels, strength is the share of white mixed in. No two discs
    // overlap, so a pixel is lightened at most once; overlapping discs would lighten it one after
    // the other.
    const Disc discs[] = {
        {150, 200, 120, 0.35f}, {460, 330, 70, 0.25f}, {380, 650, 190, 0.3f}, {90, 720, 50, 0.4f}};
    auto texture = std::make_shared<eng::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Height counts for 65% and width for 35%, which tilts the gradient: x 0, y 424 gives
            // 0.325, and the last pixel (567, 847) about 0.999. The float factor comes first, so
            // no integer division drops the fraction.
            float t = std::clamp(0.65f * float(y) / h + 0.35f * float(x) / w, 0.0f, 1.0f);
            float r = from.r + (to.r - from.r) * t, g = from.g + (to.g - from.g) * t,
                  b = from.b + (to.b - from.b) * t;
            for (const Disc& d : discs) {
                // For the first disc, radius 120, the rim is 12 pixels wide: up to distance 108
                // the full 0.35 applies, at 114 half of it, 0.175, and from 120 on nothing.
                float dist = std::hypot(float(x) - d.x, float(y) - d.y);
                // a disc with a soft one-tenth rim
                float a = d.strength * std::clamp((d.r - dist) / (d.r * 0.1f), 0.0f, 1.0f);
                // Moves each channel part of the way to white: 100 at 0.35 becomes 154.25, stored
                // as 154. As a stays between 0 and 1, the result stays within 0 to 255, which the
                // casts below rely on.
                r += (255 - r) * a;
                g += (255 - g) * a;
                b += (255 - b) * a;
            }
            texture->SetPixel(x, y, eng::Color(uint8_t(r), uint8_t(g), uint8_t(b), 255));
        }
    return eng::MakeSprite(texture, "sample promo");
}

}  // namespace

std::vector<GalleryEntry> ContentGallery() {
    return {
        {"tnc", "long text",
         [](AppScene& a) {
             // The text is set before the page opens; the loading entry below differs only in
             // leaving this out.
             a.Registry().tnc->SetContent(LongTerms());
             MyExtension::Open(a.Registry().tnc);
         }},
        {"tnc", "loading",  // no server: the page waits for its text with its own spinner
         [](AppScene& a) { MyExtension::Open(a.Registry().tnc); }},
        {"policy", "text",
         [](AppScene& a) {
             a.Registry().policy->SetContent(kPolicy);
             MyExtension::Open(a.Registry().policy);
         }},
        {"gameRules", "rules",
         [](AppScene& a) {
             a.Registry().gameRules->SetContent(kRules);
             MyExtension::Open(a.Registry().gameRules);
         }},
        {"notice", "after sign-in",
         [](AppScene& a) {
             SignInSamplePlayer(a);
             a.Registry().notice->Open(
                 "Welcome back! Weekend tournament starts Saturday at 8 PM with a prize pool of "
                 "Rs. 50,000. Deposit before Friday for a 10% bonus.");
         }},
        {"notice", "long notice",
         [](AppScene& a) {
             SignInSamplePlayer(a);
             std::string text;
             for (int i = 1; i <= 12; ++i)
                 text += "Update " + std::to_string(i) +
                         ": withdrawals now reach your bank within a few hours on working days.\n";
             a.Registry().notice->Open(text);
         }},
        {"promoImagesPanel", "two pictures",
         [](AppScene& a) {
             SignInSamplePlayer(a);
             PromoImagesPanel* panel = a.Registry().promoImagesPanel;
             // When AddItem gives null, the picture is not computed and the panel opens with the
             // items it has.
             if (PromoImageItem* first = panel->AddItem())
                 first->SetPicture(SamplePromoPicture(eng::Color::Hex(0x7C3AED), eng::Color::Hex(0xF59E0B)));
             if (PromoImageItem* second = panel->AddItem())
                 second->SetPicture(SamplePromoPicture(eng::Color::Hex(0x0EA5E9), eng::Color::Hex(0x22C55E)));
             panel->OpenPanel();
         }},
        {"maintenancePanel", "message",
         [](AppScene& a) {
             a.Registry().maintenancePanel->OpenPanel(
                 "We are upgrading our servers to serve you better. The game will be back in about 30 "
                 "minutes.");
         }},
    };
}

}  // namespace qirova
