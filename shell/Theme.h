/*
 * Compile-time colours, sizes and timings shared by the screens, written as constants so that one
 * edit changes every use at the next build.
 */
#pragma once
// The look in one place: palette, type sizes, spacing, radii.
#include "engine/Math.h"

namespace qirova::theme {

using eng::Color;

// canvas and grid
constexpr float kCanvasWidth = 720, kCanvasHeight = 1280;
// The margin, safe areas and touch size are whole multiples of kGrid: 24 is 3 steps, 40 is 5 and
// 88 is 11.
constexpr float kGrid = 8, kMargin = 24, kSafeTop = 40, kSafeBottom = 40, kMinTouch = 88;

// palette
constexpr Color kBackgroundTop = Color::Hex(0x2A1B5C);
constexpr Color kBackgroundBottom = Color::Hex(0x121A3A);
constexpr Color kPanel = Color(255, 255, 255, 26);  // white at ~10 %
// The fourth argument is alpha out of 255, so 40 gives about 16 % white, a step above kPanel.
constexpr Color kPanelStrong = Color(255, 255, 255, 40);
constexpr Color kScrim = Color(0, 0, 0, 153);  // 60 % black
constexpr Color kCard = Color::Hex(0xFFFFFF);
constexpr Color kGoldLight = Color::Hex(0xFFC83D);
constexpr Color kGoldDark = Color::Hex(0xF59E0B);
constexpr Color kGoldEdge = Color::Hex(0xB86E00);
constexpr Color kSuccess = Color::Hex(0x22C55E);
constexpr Color kDanger = Color::Hex(0xEF4444);
constexpr Color kTextOnDark = Color::Hex(0xFFFFFF);
constexpr Color kTextOnDarkSecondary = Color(255, 255, 255, 179);
constexpr Color kTextOnLight = Color::Hex(0x1F2937);
// Same red, green and blue as kTextOnLight (0x1F, 0x29, 0x37 are 31, 41, 55) at 179 / 255, about
// 70 %; change both together.
constexpr Color kTextOnLightSecondary = Color(31, 41, 55, 179);
constexpr Color kDivider = Color(255, 255, 255, 30);

// pawn colours by colour index: yellow, blue, red, green
constexpr Color kPawnColors[4] = {Color::Hex(0xF8C21C), Color::Hex(0x1E88E5), Color::Hex(0xE53935),
                                  Color::Hex(0x2E9E44)};

// type
constexpr float kTitle = 44, kSection = 32, kBody = 26, kCaption = 22, kBigNumber = 72;

// components
constexpr float kPanelRadius = 24, kPopupRadius = 28, kInputRadius = 16, kBoardRadius = 20;
constexpr float kButtonHeight = 88, kInputHeight = 80, kIconButton = 72, kListRow = 112;
constexpr float kPressScale = 0.96f, kPressTime = 0.08f;

}  // namespace qirova::theme
