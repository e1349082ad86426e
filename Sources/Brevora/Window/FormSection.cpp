/*
 * Stacks the header, the box and the footer's layout, and passes row calls straight on to the box.
 * The box puts each row both in its layout, which positions it, and in its own list, which tells
 * the painting where one visible row follows another. Rows taken out are detached at once and
 * deleted later, while a replaced footer is deleted on the spot.
 */
#include "Brevora/Window/FormSection.hpp"

#include <algorithm>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

// The rounded inset behind the rows, drawing the hairlines between visible rows.
class FormSection::Box final : public QWidget {
public:
    explicit Box(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
        layout_->setContentsMargins(MainWindowStyle::sectionPadding, 0, MainWindowStyle::sectionPadding, 0);
        layout_->setSpacing(0);
    }
    void insert(int index, QWidget* row) {
        // Keeps the place within the list: with three rows, 9 becomes 3 and -1 becomes 0.
        index = std::clamp(index, 0, int(rows_.size()));
        row->setMinimumHeight(MainWindowStyle::rowHeight);
        row->setContentsMargins(0, 6, 0, 6);
        layout_->insertWidget(index, row);
        rows_.insert(rows_.begin() + index, row);
        update();
    }
    void add(QWidget* row) { insert(int(rows_.size()), row); }
    void remove(QWidget* row) {
        const auto at = std::find(rows_.begin(), rows_.end(), row);
        // A widget that is not one of the rows is left alone.
        if (at == rows_.end()) return;
        discard(row);
        rows_.erase(at);
        update();
    }
    void clear() {
        for (const auto& row : rows_) {
            // The list holds guarded pointers, so a row deleted elsewhere reads as null and is
            // skipped.
            if (row) discard(row);
        }
        rows_.clear();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const MainWindowStyle look = MainWindowStyle::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.section);
        painter.drawRoundedRect(QRectF(rect()), MainWindowStyle::sectionRadius, MainWindowStyle::sectionRadius);
        painter.setPen(QPen(look.separator, 1));
        QWidget* previous = nullptr;
        for (const auto& row : rows_) {
            if (!row || row->isHidden()) continue;
            if (previous) {
                // The half pixel centres the line on one pixel row: for a row starting at 40, the
                // line at 39.5 covers pixel 39 exactly and stays sharp under antialiasing.
                const double y = row->geometry().top() - 0.5;
                painter.drawLine(QPointF(MainWindowStyle::sectionPadding, y),
                                 QPointF(width() - MainWindowStyle::sectionPadding, y));
            }
            // Hidden rows never get here, so the first visible row has no line above it and a
            // hidden one between two others adds no second line.
            previous = row;
        }
    }

private:
    void discard(QWidget* row) {
        // Leaving the layout does not change the parent, so the row is also hidden and detached;
        // otherwise it would stay on the box until its deletion.
        layout_->removeWidget(row);
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }

    QVBoxLayout* layout_;
    std::vector<QPointer<QWidget>> rows_;
};

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Without header text no label is made, and `header()` returns null.
    if (!header.isEmpty()) {
        header_ = new QLabel(header, this);
        header_->setFont(MainWindowStyle::body(QFont::DemiBold));
        header_->setWordWrap(true);
        header_->setContentsMargins(MainWindowStyle::sectionPadding, 0, MainWindowStyle::sectionPadding, 0);
        layout->addWidget(header_);
    }
    box_ = new Box(this);
    layout->addWidget(box_);
    footerLayout_ = new QVBoxLayout();
    footerLayout_->setContentsMargins(MainWindowStyle::sectionPadding, 0, MainWindowStyle::sectionPadding, 0);
    layout->addLayout(footerLayout_);
}

void FormSection::addRow(QWidget* row) { box_->add(row); }

void FormSection::insertRow(int index, QWidget* row) { box_->insert(index, row); }

void FormSection::removeRow(QWidget* row) { box_->remove(row); }

void FormSection::clearRows() { box_->clear(); }

void FormSection::setFooter(QWidget* footer) {
    // Deletion is immediate, so a footer must not ask for its own replacement while handling an
    // event. One already destroyed elsewhere reads as null here.
    if (footer_) delete footer_.data();
    footer_ = footer;
    if (footer) footerLayout_->addWidget(footer);
}

} // namespace brevora
