#include "Brevora/Services/AnnouncementPoster.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>

namespace brevora {

namespace {

// An alert without an object of its own, a child of the speaker for as long as it is the latest.
class AlertElement final : public QAccessibleInterface {
public:
    AlertElement(QObject* speaker, QString text) : speaker_(speaker), text_(std::move(text)) {}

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
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QObject> speaker_;
    QString text_;
};

class AccessiblePoster final : public AnnouncementPoster {
public:
    ~AccessiblePoster() override {
        if (latest_) QAccessible::deleteAccessibleInterface(latest_);
    }

    void post(QObject* speaker, const QString& text) override {
        // Only the latest alert stays: one spoken, the one before it gone.
        if (latest_) QAccessible::deleteAccessibleInterface(latest_);
        auto* alert = new AlertElement(speaker, text);
        latest_ = QAccessible::registerAccessibleInterface(alert);
        QAccessibleEvent shown(alert, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    QAccessible::Id latest_ = 0;
};

} // namespace

std::shared_ptr<AnnouncementPoster> AnnouncementPoster::accessible() {
    static const auto poster = std::make_shared<AccessiblePoster>();
    return poster;
}

} // namespace brevora
