#pragma once
// Every screen of the app, opened the way a player would meet it, with sample data where it
// needs some. The layout tests open each entry; `--screen SLOT/VARIANT` shows one in the app.
#include <functional>
#include <string>
#include <vector>

namespace qirova {

class AppScene;

struct GalleryEntry {
    std::string slot;     // the registry slot name of AppScene::Screens()
    std::string variant;  // what this opening shows
    std::function<void(AppScene&)> open;
    double settleSeconds = 4.0;  // time to run before looking: past every opening animation
};

// All entries, subsystem by subsystem.
const std::vector<GalleryEntry>& ScreenGallery();
// "slot/variant" names; null when unknown.
const GalleryEntry* FindGalleryEntry(const std::string& name);
std::string GalleryName(const GalleryEntry& entry);

// One list per subsystem (app/gallery/<Subsystem>Gallery.cpp).
std::vector<GalleryEntry> BoardGallery();
std::vector<GalleryEntry> ShellGallery();
std::vector<GalleryEntry> ShellFlowGallery();
std::vector<GalleryEntry> AccountGallery();
std::vector<GalleryEntry> LobbyGallery();
std::vector<GalleryEntry> PrivateRoomGallery();
std::vector<GalleryEntry> MatchGallery();
std::vector<GalleryEntry> SocialGallery();
std::vector<GalleryEntry> ContentGallery();
std::vector<GalleryEntry> SessionGallery();
std::vector<GalleryEntry> DepositGallery();
std::vector<GalleryEntry> StandingsGallery();
std::vector<GalleryEntry> WithdrawGallery();
std::vector<GalleryEntry> ProfileGallery();

}  // namespace qirova
