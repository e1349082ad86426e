#include "Brevora/Services/AnnouncementPoster.hpp"

#include <deque>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

namespace {

// A notification without an object of its own, a child of the speaker while it is kept.
class NotificationElement final : public QAccessibleInterface {
public:
    NotificationElement(QObject* speaker, QString text) : speaker_(speaker), text_(std::move(text)) {}

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const auto* above = parent();
        return above ? above->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return speaker_ ? QAccessible::queryAccessibleInterface(speaker_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QObject> speaker_;
    QString text_;
};

class AccessiblePoster final : public AnnouncementPoster {
public:
    ~AccessiblePoster() override {
        for (const QAccessible::Id id : shown_) QAccessible::deleteAccessibleInterface(id);
    }

    void post(QObject* speaker, const QString& text) override {
        // Each sentence is an element of its own, so one posted right after another does not take its place
        // before the screen reader has read it; the oldest leaves once enough came after it.
        if (shown_.size() == std::size_t(kept)) {
            QAccessibleInterface* oldest = QAccessible::accessibleInterface(shown_.front());
            QAccessibleEvent hidden(oldest, QAccessible::ObjectHide);
            Accessible::tell(hidden);
            QAccessible::deleteAccessibleInterface(shown_.front());
            shown_.pop_front();
        }
        auto* element = new NotificationElement(speaker, text);
        shown_.push_back(QAccessible::registerAccessibleInterface(element));
        QAccessibleEvent shown(element, QAccessible::ObjectShow);
        Accessible::tell(shown);
    }

private:
    std::deque<QAccessible::Id> shown_;
};

} // namespace

std::shared_ptr<AnnouncementPoster> AnnouncementPoster::accessible() {
    static const auto poster = std::make_shared<AccessiblePoster>();
    return poster;
}

} // namespace brevora
