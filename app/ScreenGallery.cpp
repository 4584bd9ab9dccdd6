/*
 * Joins the subsystems' galleries into one list, built on the first call, and finds entries in it
 * by slot/variant name.
 */
#include "app/ScreenGallery.h"

namespace qirova {

const std::vector<GalleryEntry>& ScreenGallery() {
    static const std::vector<GalleryEntry> all = [] {
        std::vector<GalleryEntry> out;
        for (auto list : {BoardGallery, ShellGallery, ShellFlowGallery, AccountGallery, LobbyGallery,
                          PrivateRoomGallery, MatchGallery, SocialGallery, ContentGallery, SessionGallery,
                          DepositGallery, StandingsGallery, WithdrawGallery, ProfileGallery})
            for (auto& e : list()) out.push_back(std::move(e));
        return out;
    }();
    return all;
}

std::string GalleryName(const GalleryEntry& entry) {
    std::string name = entry.slot + "/" + entry.variant;
    // "four players" of LocalGameScreen becomes LocalGameScreen/four-players, which needs no
    // quoting on a command line.
    for (char& c : name)
        if (c == ' ') c = '-';
    return name;
}

const GalleryEntry* FindGalleryEntry(const std::string& name) {
    for (const auto& e : ScreenGallery())
        if (GalleryName(e) == name) return &e;
    // A pointer returned above stays valid, as the list is static and const.
    return nullptr;
}

}  // namespace qirova
