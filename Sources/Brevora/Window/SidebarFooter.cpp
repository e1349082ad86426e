#include "Brevora/Model/AppModel.hpp"

#include "Brevora/Window/SidebarFooter.hpp"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Brevora/Model/AppModelSignals.hpp"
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

SidebarFooter::SidebarFooter(std::shared_ptr<AppModel> model, Timeline::Clock clock, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      timeline_(std::move(clock), [this](Date now) { refresh(now); }), line_(new QLabel), button_(new WindowPill(QString(), WindowPill::Size::small)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, 8, inset, 14);
    layout->setSpacing(6);
    line_->setFont(MainWindowStyle::callout());
    line_->setForegroundRole(QPalette::PlaceholderText);
    line_->setWordWrap(true);
    layout->addWidget(line_);
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, [this] {
        // A copy: the model's change redraws the footer, which replaces `action_` while it runs.
        const auto action = action_;
        if (action) action();
    });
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
    action_ = nullptr;
    if (footer.button) {
        button_->setText(QString::fromStdString(footer.button->title));
        action_ = [weak = std::weak_ptr<AppModel>(model_), action = footer.button->action] {
            if (const auto model = weak.lock()) model->perform(action);
        };
    }
}

} // namespace brevora
