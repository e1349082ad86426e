/*
 * Builds the install window and its failure alert, and turns a run's progress into states of the
 * bar. The constructor lays out icon, headline and bar, fixes the size and leaves the bar busy;
 * showProgress() then switches between busy and measured, as InstallRun::shown decides. Presses on
 * the background, icon or headline reach mousePressEvent(), which hands the move to the window
 * system. The alert needs no panel: a static method builds it and its caller owns it.
 */
#include "Brevora/Install/InstallPanel.hpp"

#include "BrevoraCore/Localization/Generated/InstallStrings.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Brevora/Widgets/AlertLook.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Install/InstallRun.hpp"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace brevora {

namespace {

constexpr int panelWidth = 360;
constexpr int leastHeight = 148;
constexpr int iconSide = 64;
constexpr int barWidth = 280;

QString qt(const std::string& text) { return QString::fromStdString(ScreenTypography::set(text)); }

} // namespace

InstallPanel::InstallPanel(const QIcon& icon, Appearance appearance, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), bar_(new QProgressBar(this)) {
    setWindowTitle(qt(Strings::Install::Panel::installing()));
    // Closing only hides the panel; its lifetime stays with its owner, such as the gallery, which
    // keeps it on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ViewContext::set(this, {appearance});
    setPalette(paletteOf(appearance));
    setAutoFillBackground(true);

    auto* image = new QLabel(this);
    image->setPixmap(icon.pixmap(iconSide, iconSide));
    image->setFixedSize(iconSide, iconSide);
    image->setScaledContents(true);
    // The headline says it all.
    image->setAccessibleName({});
    // Lets a press on the icon fall through to the panel, so that it drags the window too.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setFocusPolicy(Qt::NoFocus);

    auto* headline = new QLabel(qt(Strings::Install::Panel::installing()), this);
    headline->setFont(systemFont(13, QFont::Bold));
    headline->setAlignment(Qt::AlignCenter);
    headline->setWordWrap(true);
    headline->setAttribute(Qt::WA_TransparentForMouseEvents);

    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(barWidth);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(0);
    stack->addWidget(image, 0, Qt::AlignHCenter);
    stack->addSpacing(10);
    stack->addWidget(headline, 0, Qt::AlignHCenter);
    stack->addSpacing(12);
    stack->addWidget(bar_, 0, Qt::AlignHCenter);

    setFixedWidth(panelWidth);
    // The width of 360 less two margins of 20 leaves 320. Fixed first, so that the height below
    // allows for a wrapped headline.
    headline->setFixedWidth(panelWidth - 40);
    // Margins, icon and gaps take 40 + 64 + 22 = 126 before the headline and bar are counted; a
    // headline that wraps can push the window past 148.
    setFixedHeight(std::max(leastHeight, stack->totalHeightForWidth(panelWidth)));
}

void InstallPanel::present() {
    show();
    raise();
    activateWindow();
}

void InstallPanel::showProgress(std::optional<double> fraction) {
    const auto shown = InstallRun::shown(fraction);
    if (!shown) {
        bar_->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths: a range of 0…0 would make it busy.
    bar_->setRange(0, 1000);
    // Adding 0.5 rounds to the nearest step: 0.4567 gives 457.2, cut to 457.
    bar_->setValue(static_cast<int>(*shown * 1000 + 0.5));
}

std::unique_ptr<QMessageBox> InstallPanel::makeAlert(InstallCopy::Failure failure, const QWidget* over) {
    auto alert = std::make_unique<QMessageBox>();
    alert->setWindowTitle(qt(Strings::Install::Alert::title()));
    alert->setText(qt(Strings::Install::Alert::title()));
    alert->setInformativeText(qt(InstallCopy::line(failure)));
    auto* open = alert->addButton(qt(Strings::Install::Alert::openFolder()), QMessageBox::AcceptRole);
    auto* cancel = alert->addButton(qt(Strings::Install::Alert::cancel()), QMessageBox::RejectRole);
    alert->setDefaultButton(open);
    alert->setEscapeButton(cancel);
    // Not the desktop's stock alert: the application's icon and the design's pill buttons, light or dark as the
    // panel it takes the place of.
    AlertLook::apply(*alert, over);
    return alert;
}

void InstallPanel::mousePressEvent(QMouseEvent* event) {
    // windowHandle() is null until the native window exists, so it is checked before the move
    // starts.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

} // namespace brevora
