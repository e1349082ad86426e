#include "Brevora/Widgets/AlertLook.hpp"

#include <QMessageBox>
#include <QPushButton>

#include "Brevora/Widgets/ApplicationIcon.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

namespace brevora::AlertLook {

namespace {

constexpr const char* onboardingProperty = "brevoraOnboardingWindow";

QString css(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

QString sheet(const QColor& ground, const QColor& text, const QColor& button, const QColor& buttonText,
              const QColor& defaultButton, const QColor& defaultText, const QColor& ring) {
    const QString family = systemFont(13).family();
    return QStringLiteral("QMessageBox { background: %1; }"
                          "QLabel { font-family: \"%2\"; font-size: 12px; color: %3; }"
                          "QLabel#qt_msgbox_label { font-size: 13px; font-weight: bold; }"
                          // The edge is there in every state, clear until the focus colours it, so a focused button
                          // keeps the size its label was laid out for. The ring is the focus's only mark: no outline
                          // leaves the style no focus frame of its own to draw around the label after a Tab.
                          "QPushButton { font-family: \"%2\"; font-size: 13px; font-weight: 500; color: %4;"
                          " background: %5; border: 2px solid transparent; border-radius: 12px; min-height: 20px;"
                          " padding: 0 12px; outline: none; }"
                          "QPushButton:default { background: %6; color: %7; }"
                          "QPushButton:pressed { background: %8; }"
                          "QPushButton:focus { border-color: %9; }")
        .arg(css(ground), family, css(text), css(buttonText), css(button), css(defaultButton), css(defaultText),
             css(QColor(0, 0, 0, 60)), css(ring));
}

} // namespace

QString styleSheet(const MainWindowStyle& look) {
    const bool dark = look.appearance == Appearance::dark;
    // The ring in the label's ink, black or white: the accent would vanish on the default button's accent fill.
    return sheet(look.window, look.primary, dark ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 18), look.primary,
                 look.chipOnFill, Qt::white, dark ? Qt::white : Qt::black);
}

QString onboardingStyleSheet() {
    return sheet(OnboardingStyle::plate(), OnboardingStyle::white(0.92), OnboardingStyle::white(0.14),
                 OnboardingStyle::white(0.92), OnboardingStyle::white(1), OnboardingStyle::ink(),
                 // A mid grey, which stands out from the white default button and from the near-black ground alike.
                 QColor(138, 138, 142));
}

void apply(QMessageBox& alert, const QWidget* over) {
    const QWidget* window = over ? over->window() : nullptr;
    alert.setIconPixmap(applicationIcon().pixmap(iconSide, iconSide));
    if (isOnboarding(window)) {
        ViewContext::set(&alert, {.appearance = Appearance::dark});
        alert.setPalette(paletteOf(Appearance::dark));
        alert.setStyleSheet(onboardingStyleSheet());
        return;
    }
    const Appearance appearance = window ? ViewContext::of(window).appearance : Appearance::light;
    ViewContext::set(&alert, {.appearance = appearance});
    alert.setPalette(paletteOf(appearance));
    alert.setStyleSheet(styleSheet(MainWindowStyle::of(appearance)));
}

void inform(const std::string& message, const std::string& detail, const std::string& button, QWidget* over) {
    auto* box = new QMessageBox(over ? over->window() : nullptr);
    box->setWindowTitle(QStringLiteral("Brevora"));
    box->setText(QString::fromStdString(ScreenTypography::set(message)));
    box->setInformativeText(QString::fromStdString(ScreenTypography::set(detail)));
    // A button of its own, not the toolkit's standard OK, which some desktops give a stock icon.
    QPushButton* close = box->addButton(QString::fromStdString(button), QMessageBox::AcceptRole);
    box->setDefaultButton(close);
    box->setEscapeButton(close);
    apply(*box, over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void markOnboarding(QWidget& window) { window.setProperty(onboardingProperty, true); }

bool isOnboarding(const QWidget* window) { return window && window->property(onboardingProperty).toBool(); }

} // namespace brevora::AlertLook
