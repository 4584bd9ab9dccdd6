#pragma once
// Builders of the shell's own screens and services, in the shared look. Each returns the component
// for its registry slot; the caller assigns the slot. Overlays go straight under the screen root so
// that showing them can bring them in front of every screen.
#include "engine/Node.h"

namespace qirova {

class MessagePanel;
class Loader;
class MenuScreen;
class LogViewer;
class SoundManager;
class UtilityManager;

// The message popup (hidden): title, message, "Ok"/"Yes" primary, "No" and "Cancel" secondary.
MessagePanel* BuildMessagePanel(eng::Node& screenRoot);
// The busy indicator (hidden): gold dot ring over a dim scrim, message line below.
Loader* BuildLoader(eng::Node& screenRoot);
// The pass-and-play in-match menu (hidden): "Leave the game" and a close button.
MenuScreen* BuildMenuScreen(eng::Node& parent);
// The log overlay on top of everything (closed); give it the scene root, not the screen root, so that
// resetting the screens leaves it alone.
LogViewer* BuildLogViewer(eng::Node& sceneRoot);
// The sound cues and the utility service live on plain nodes outside the screen root.
SoundManager* BuildSoundManager(eng::Node& parent);
UtilityManager* BuildUtilityManager(eng::Node& parent);

}  // namespace qirova
