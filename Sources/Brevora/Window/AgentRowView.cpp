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

AgentRowView::AgentRowView(const AgentRow& row, const std::optional<std::string>& error, std::function<void()> action,
                           QWidget* parent)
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

    status_ = new QLabel(FormRows::fromStd(row.statusLine));
    status_->setForegroundRole(QPalette::PlaceholderText);
    status_->setTextFormat(Qt::PlainText);
    switch (row.style) {
    case AgentRow::Style::path:
        // The path can be selected and copied; no other status line can.
        status_->setFont(MainWindowStyle::calloutMonospaced());
        status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->addWidget(status_);
        break;
    case AgentRow::Style::warning: {
        status_->setFont(MainWindowStyle::callout());
        status_->setWordWrap(true);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        auto* sign = new QLabel;
        sign->setPixmap(namedIcon(std::string(AgentRow::warningSymbol)).pixmap(warningSide, warningSide));
        line->addWidget(sign, 0, Qt::AlignTop);
        line->addWidget(status_, 1);
        label->addLayout(line);
        break;
    }
    case AgentRow::Style::plain:
    case AgentRow::Style::unavailable:
        status_->setFont(MainWindowStyle::callout());
        status_->setWordWrap(true);
        label->addWidget(status_);
        break;
    }
    // An error replaces the row's own caption.
    if (const auto text = error ? error : row.caption) {
        caption_ = new Caption(*text);
        label->addWidget(caption_);
    }
    layout->addLayout(label, 1);

    if (row.button) {
        button_ = new WindowPill(FormRows::fromStd(AgentRow::title(*row.button)));
        button_->setAutoDefault(false);
        connect(button_, &QPushButton::clicked, this, [action = std::move(action)] {
            if (action) action();
        });
        layout->addWidget(button_, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace brevora
