#include "Brevora/Model/AppModel.hpp"

#include "Brevora/Window/SidebarFooter.hpp"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Brevora/Model/AppModelSignals.hpp"
#include "Brevora/Services/Announce.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowPill.hpp"

namespace brevora {

namespace {

constexpr int inset = 16;

// The line breaks between its phrases ("2 of 3 today · 1 this week"), never inside one that fits a line of the
// narrowest sidebar; a phrase longer than that still wraps where it must.
QString keptWhole(const QString& line, const QFont& font) {
    const QFontMetricsF metrics(font);
    const double room = MainWindowStyle::sidebarMinimum - 2 * inset;
    QStringList phrases = line.split(QStringLiteral(" \u00B7 "));
    for (QString& phrase : phrases) {
        const QString bound = QString(phrase).replace(QLatin1Char(' '), QChar(0x00A0));
        if (metrics.horizontalAdvance(bound) <= room) phrase = bound;
    }
    return phrases.join(QStringLiteral("\u00A0\u00B7 "));
}

} // namespace

SidebarFooter::SidebarFooter(std::shared_ptr<AppModel> model, Timeline::Clock clock,
                             std::shared_ptr<Announcer> announcer, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      announcer_(announcer ? std::move(announcer) : Announce::announcer()),
      timeline_(std::move(clock), [this](Date now) { refresh(now); }), line_(new QLabel), button_(new WindowPill(QString(), WindowPill::Size::small)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, 8, inset, 14);
    layout->setSpacing(6);
    line_->setFont(MainWindowStyle::callout());
    line_->setForegroundRole(QPalette::PlaceholderText);
    line_->setWordWrap(true);
    layout->addWidget(line_);
    button_->setAutoDefault(false);
    button_->installEventFilter(this);
    connect(button_, &QPushButton::clicked, this, &SidebarFooter::press);
    layout->addWidget(button_, 0, Qt::AlignLeft);
    auto* changes = new AppModelSignals(*model_, this);
    connect(changes, &AppModelSignals::changed, this, [this](AppModel::Field) { refresh(timeline_.now()); });
    refresh(timeline_.now());
}

QLabel* SidebarFooter::line() const { return line_->isHidden() ? nullptr : line_; }
QPushButton* SidebarFooter::button() const { return button_->isHidden() ? nullptr : button_; }

void SidebarFooter::refresh(Date now) {
    const MenuModel::Footer footer = model_->menuModel(now).footer;
    line_->setVisible(footer.line.has_value());
    line_->setText(keptWhole(QString::fromStdString(footer.line.value_or(std::string())), line_->font()));
    button_->setVisible(footer.button.has_value());
    item_ = footer.button;
    if (item_) button_->setText(QString::fromStdString(item_->title));
}

void SidebarFooter::press() {
    if (!item_) return;
    // A copy: the model's change redraws the footer, which replaces `item_`.
    const MenuModel::Item pressed = *item_;
    model_->perform(pressed.action);
    // The focus stays on the button, and a screen reader does not read out the new title of the button in focus.
    // The line the footer now shows is the state the tray's menu shows; without one, the button's title says what
    // was done, as the tray says it.
    const MenuModel::Footer after = model_->menuModel(timeline_.now()).footer;
    announcer_->announce(after.line.value_or(pressed.title));
}

bool SidebarFooter::eventFilter(QObject* watched, QEvent* event) {
    // Outside a dialog the toolkit gives Return and the keypad's Enter no meaning on a button: they press it as
    // Space does. A held key presses it once, or the pause would go on and off with the key's repeats.
    if (watched == button_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat()) button_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brevora
