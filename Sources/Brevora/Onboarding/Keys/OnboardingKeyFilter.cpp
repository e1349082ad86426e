#include "Brevora/Onboarding/Keys/OnboardingKeyFilter.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "Brevora/Onboarding/Keys/OnboardingKeyRoute.hpp"
#include "Brevora/Overlay/KeyCodeAdapter.hpp"

namespace brevora {

OnboardingKeyFilter::OnboardingKeyFilter(QWidget* window, std::function<bool()> listening,
                                         std::function<bool(OnboardingFocus::Key)> handle, QObject* parent)
    : QObject(parent), window_(window), listening_(std::move(listening)), handle_(std::move(handle)) {
    qApp->installEventFilter(this);
}

OnboardingKeyFilter::~OnboardingKeyFilter() { qApp->removeEventFilter(this); }

bool OnboardingKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // A key the model left is offered to each parent in turn and so asked again: the model ignores it again,
    // without acting.
    if (!widget || !window_ || widget->window() != window_.data()) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool listening = window_->isActiveWindow() && (!listening_ || listening_());
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const OnboardingKeyRoute route = OnboardingKeyRoute::of(
        listening, {.keyCode = KeyCodeAdapter::code(key->key()),
                    .shift = KeyCodeAdapter::shift(key->key(), modifiers.testFlag(Qt::ShiftModifier)),
                    .commandModifier = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0,
                    .autoRepeat = key->isAutoRepeat()});
    switch (route.way) {
    case OnboardingKeyRoute::Way::pass: return false;
    case OnboardingKeyRoute::Way::swallow: return true;
    case OnboardingKeyRoute::Way::ask: return !takesItself(widget, *key) && handle_ && handle_(route.key);
    }
    return false;
}

// The focused control reads some keys itself (a text's caret keys) and says so as an editor does, by taking the
// key's shortcut override: those keys stay with it.
bool OnboardingKeyFilter::takesItself(const QWidget* widget, const QKeyEvent& key) {
    if (widget != QApplication::focusWidget()) return false;
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat());
    override.ignore();
    QCoreApplication::sendEvent(const_cast<QWidget*>(widget), &override);
    return override.isAccepted();
}

} // namespace brevora
