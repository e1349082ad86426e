#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"

namespace brevora::onboardingtest {

// A 620 × 560 onboarding window on a staged clock, with the desktop settings and switches a test gives.
struct OnboardingStage {
    struct Options {
        DesktopSettings desktop{};
        bool still = false;
        bool grid = false;
        QSize size{620, 560};
    };

    std::shared_ptr<ManualScheduler> wall = std::make_shared<ManualScheduler>(Date{800'000'000});
    std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>(wall, FrameClock::Mode::staged);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    explicit OnboardingStage(Options options) {
        window->resize(options.size);
        ViewContext::set(window.get(), {.appearance = Appearance::dark,
                                        .desktop = options.desktop,
                                        .frameClock = clock,
                                        .still = options.still,
                                        .grid = options.grid});
    }
    OnboardingStage() : OnboardingStage(Options{}) {}

    void advance(TimeInterval seconds) { wall->advance(seconds); }

    // Drawn at twice the pixels over the onboarding's ground colour.
    QImage render() const { return testing::renderWidget(*window, 2, OnboardingStyle::ground()); }

    void show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // QTest hands a widget's events to that widget alone: the click goes where the window would send it, to the
    // widget under the point that takes mouse events.
    void click(QPointF at) {
        QWidget* target = window->childAt(at.toPoint());
        if (!target) target = window.get();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), at.toPoint()));
    }
    void moveTo(QPointF at) { QTest::mouseMove(window.get(), at.toPoint()); }
};

// The screen reader's focus moves, by the widget they went to.
class FocusMoves {
public:
    FocusMoves() {
        Accessible::setFocusSink([this](QWidget* widget) { seen_.emplace_back(widget); });
    }
    ~FocusMoves() { Accessible::setFocusSink(nullptr); }
    FocusMoves(const FocusMoves&) = delete;
    FocusMoves& operator=(const FocusMoves&) = delete;

    int count(const QWidget* widget) const {
        int n = 0;
        for (const auto& seen : seen_) n += seen.data() == widget ? 1 : 0;
        return n;
    }
    int total() const { return static_cast<int>(seen_.size()); }

private:
    std::vector<QPointer<QWidget>> seen_;
};

inline int grey(QColor colour) { return qGray(colour.rgb()); }

} // namespace brevora::onboardingtest
