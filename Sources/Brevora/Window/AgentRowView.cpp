/*
 * Builds the widgets of one agent's row once, then fills them from a row value; the constructor
 * ends in the same display call that later updates use. Display hides the parts a row lacks
 * instead of deleting them, and the accessors turn hidden into null. A click reports the button
 * stored by the last display, not the one the row was built with.
 */
#include "Brevora/Window/AgentRowView.hpp"

#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Brevora/Widgets/NamedIcon.hpp"
#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/FormRows.hpp"
#include "Brevora/Window/TagView.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowPill.hpp"

namespace brevora {

namespace {
constexpr int warningSide = 12;
}

// The name and the beta tag are made from the agent given here and display leaves them alone, so a
// view must keep to one agent for its whole life.
AgentRowView::AgentRowView(const AgentRow& row, const std::optional<std::string>& error,
                           std::function<void(AgentRow::Button)> press, QWidget* parent)
    : QWidget(parent), agent_(row.agent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QVBoxLayout;
    label->setSpacing(2);

    auto* name = new QHBoxLayout;
    name->setSpacing(6);
    name->addWidget(FormRows::text(FormRows::fromStd(std::string(displayName(row.agent)))), 0, Qt::AlignVCenter);
    if (isBeta(row.agent))
        name->addWidget(new TagView(FormRows::fromStd(Strings::Window::Agents::beta())), 0, Qt::AlignVCenter);
    name->addStretch(1);
    label->addLayout(name);

    // The warning sign leads the status line of a warning only.
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    sign_ = new QLabel;
    sign_->setPixmap(namedIcon(std::string(AgentRow::warningSymbol)).pixmap(warningSide, warningSide));
    line->addWidget(sign_, 0, Qt::AlignTop);
    status_ = new QLabel;
    status_->setForegroundRole(QPalette::PlaceholderText);
    status_->setTextFormat(Qt::PlainText);
    line->addWidget(status_, 1);
    label->addLayout(line);
    caption_ = new Caption;
    label->addWidget(caption_);
    layout->addLayout(label, 1);

    button_ = new WindowPill({});
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, [this, press = std::move(press)] {
        if (press && shown_) press(*shown_);
    });
    layout->addWidget(button_, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Must come last: by now the layouts have given the widgets their parent, and setVisible(true)
    // on a widget without one would open it as a window.
    display(row, error);
}

void AgentRowView::display(const AgentRow& row, const std::optional<std::string>& error) {
    const QString status = FormRows::fromStd(row.statusLine);
    if (status_->text() != status) status_->setText(status);
    const bool path = row.style == AgentRow::Style::path;
    // The path can be selected and copied; no other status line can.
    status_->setFont(path ? MainWindowStyle::calloutMonospaced() : MainWindowStyle::callout());
    status_->setWordWrap(!path);
    status_->setTextInteractionFlags(path ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                          : Qt::NoTextInteraction);
    sign_->setVisible(row.style == AgentRow::Style::warning);

    // An error replaces the row's own caption.
    const auto captionText = error ? error : row.caption;
    // Without a caption the old text stays in the hidden widget; visibility alone tells that there
    // is none.
    if (captionText) caption_->setCaption(*captionText);
    caption_->setVisible(captionText.has_value());

    shown_ = row.button;
    button_->setVisible(row.button.has_value());
    // The title and the accessible texts then stay from the last row that had a button; shown_ is
    // already empty, so a click would do nothing.
    if (!row.button) return;
    const std::string title = AgentRow::title(*row.button);
    const QString spoken =
        FormRows::fromStd(Strings::Window::Agents::buttonSpoken(title, std::string(displayName(row.agent))));
    if (button_->text() != FormRows::fromStd(title)) button_->setText(FormRows::fromStd(title));
    if (button_->accessibleName() != spoken) button_->setAccessibleName(spoken);
    // A status of "Installed" with a caption of "Restart it" is described as "Installed. Restart
    // it".
    QString description = status;
    if (captionText) description += QStringLiteral(". ") + FormRows::fromStd(*captionText);
    if (button_->accessibleDescription() != description) button_->setAccessibleDescription(description);
}

// isHidden tells whether this widget itself was hidden, so the answer also holds while the pane
// around it is off screen; isVisible would be false there.
Caption* AgentRowView::caption() const { return caption_->isHidden() ? nullptr : caption_; }

QPushButton* AgentRowView::button() const { return button_->isHidden() ? nullptr : button_; }

} // namespace brevora
