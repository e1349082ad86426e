#pragma once

#include <string>

#include <QString>

#include "Brevora/Widgets/MainWindowStyle.hpp"

class QMessageBox;
class QWidget;

namespace brevora::AlertLook {

// The side of the application's icon an alert shows in place of the toolkit's stock one.
inline constexpr int iconSide = 48;

// An alert in a window's own look rather than the desktop's stock one: the window's font, its headline bold,
// the design's capsule buttons, the default one in the accent, and a focus ring in the label's ink, which shows on
// the accent too.
QString styleSheet(const MainWindowStyle& look);
// The same over the onboarding's dark glass: white capsule buttons with dark text, white words.
QString onboardingStyleSheet();

// Gives the alert the look of the window it stands over (the onboarding's when `over` is the onboarding window,
// else that window's appearance) and the application's icon.
void apply(QMessageBox& alert, const QWidget* over);

// A notice of one line and its detail over `over` (a window of the application, or none), with one button that
// closes it. Not waited for; it goes when closed.
void inform(const std::string& message, const std::string& detail, const std::string& button, QWidget* over);

// Marks a window as the onboarding's, whose alerts take its look.
void markOnboarding(QWidget& window);
bool isOnboarding(const QWidget* window);

} // namespace brevora::AlertLook
