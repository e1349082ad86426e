/*
 * Lays out and paints the line for one moment of a session. The constructor picks the content and
 * builds every piece through `row`, which places it around x = 0 with y = 0 at the line's top;
 * painting then only moves that layout to the given point. A new moment therefore needs a new
 * value, and the key and glyph rectangles use the same coordinates as the pieces.
 */
#include "Brevora/Overlay/StatusLine.hpp"

#include <algorithm>

#include <QPainter>

#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Brevora/Widgets/FocusRing.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

namespace {

using Kind = StatusLineContent::Kind;

constexpr double lineGap = 7;
constexpr double hintGap = 5;
constexpr double columnGap = 4;
constexpr double holdingGap = 9;

QString qt(const std::string& text) { return QString::fromStdString(text); }

} // namespace

StatusLine::StatusLine(const ExerciseSession& session, Date now, OverlayLook look, bool live,
                       const std::string& stopMessage, double width)
    : session_(session), now_(now), look_(look), live_(live),
      content_(StatusLineContent::of(session, now)), spoken_(content_.spoken(stopMessage)),
      keyLabel_(session.snoozeCopy(now).escKeyLabel()) {
    // Set before the switch because `holding` may clear the focus again; done afterwards, this
    // would put it back.
    key_.look = look;
    key_.focused = session.focus() == FocusStop::escKey();
    switch (content_.kind) {
    case Kind::exercise: running(stopMessage, width); break;
    case Kind::holding: holding(); break;
    case Kind::reward: {
        const bool quiet = session.isFeedbackTurn();
        words(qt(ScreenTypography::set(content_.rewardLine.text())),
              quiet ? systemFont(15) : systemFont(17, QFont::Medium), OverlayStyle::primary, 0);
        // Without a finish time the opacity and the rise keep their initial values. Reduced motion
        // drops the rise, while the praise's opacity is told of it and decides for itself.
        if (const auto doneAt = session.doneAt()) {
            const double t = now - *doneAt;
            opacity_ = Motion::Reward::praise(t, look.reduceMotion);
            rise_ = look.reduceMotion ? 0 : Motion::Reward::praiseRise(t);
        }
        break;
    }
    case Kind::answer:
        words(qt(ScreenTypography::set(content_.answer.text(stopMessage))), systemFont(15), OverlayStyle::primary,
              std::min(wrapWidth, width));
        break;
    case Kind::empty: break;
    }
}

void StatusLine::words(const QString& text, const QFont& font, const QColor& colour, double maxWidth) {
    row({Piece{Piece::Kind::text, std::make_shared<TextBlock>(text, font, maxWidth), colour}}, 0, 0);
}

// Places the pieces from left to right starting at 0, then shifts them all by half the total.
// Widths 30 and 50 with a gap of 7 make 87: the pieces start at 0 and 37, then at -43.5 and -6.5.
// Returns the row's height, so the caller can place the next row.
double StatusLine::row(std::vector<Piece> pieces, double top, double gap) {
    double width = 0;
    double height = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        // A glyph takes a fixed box width whatever its current frame measures, so the text beside
        // it stays still as the frames change.
        const QSizeF size = piece.kind == Piece::Kind::key     ? QSizeF(EscKey::width, EscKey::height)
                            : piece.kind == Piece::Kind::glyph ? QSizeF(ThinkingGlyph::box, piece.text->size().height())
                                                               : piece.text->size();
        // A piece's own gap wins over the row's; the first piece's gap is ignored.
        if (i > 0) width += piece.gapBefore.value_or(gap);
        piece.rect = QRectF(QPointF(width, 0), size);
        width += size.width();
        height = std::max(height, size.height());
    }
    for (Piece& piece : pieces) {
        // Shorter pieces are centred on the tallest: 18 high in a row of 22 sits 2 lower.
        piece.rect.translate(-width / 2, top + (height - piece.rect.height()) / 2);
        pieces_.push_back(std::move(piece));
    }
    // The width is that of the widest row, but the height is the bottom of the latest one, so rows
    // must be added from top to bottom.
    size_ = {std::max(size_.width(), width), top + height};
    return height;
}

void StatusLine::running(const std::string& stopMessage, double width) {
    const QFont font = systemFont(15);
    const QColor agentColour = OverlayStyle::white(look_.increaseContrast ? 0.9 : 0.62);
    const QColor hintColour = OverlayStyle::white(look_.increaseContrast ? 0.85 : 0.5);
    const auto textPiece = [&](const std::string& s, const QColor& colour, double maxWidth = 0) {
        return Piece{Piece::Kind::text, std::make_shared<TextBlock>(qt(s), font, maxWidth), colour};
    };
    const auto hint = [&](const std::string& lead, const std::string& after) {
        return std::vector<Piece>{textPiece(lead, hintColour), Piece{Piece::Kind::key}, textPiece(after, hintColour)};
    };
    const auto text = content_.agentText(stopMessage);
    if (!text) {
        row(hint(StatusLineContent::holdAlone(), StatusLineContent::nextPrompt()), 0, hintGap);
        return;
    }
    std::vector<Piece> agent;
    if (content_.showsAgentGlyph()) {
        // The glyph moves only in a live view without reduced motion.
        const bool moving = live_ && !look_.reduceMotion;
        agent.push_back(textPiece(ThinkingGlyph::frame(now_.secondsSinceReference, moving), agentColour));
        // Built as text and then relabelled, so it paints like text but is measured by its box.
        agent.back().kind = Piece::Kind::glyph;
    }
    const std::string typographic = ScreenTypography::set(*text);

    // One line, the agent half 7 pt from the hint, when the whole row fits.
    std::vector<Piece> oneLine = agent;
    oneLine.push_back(textPiece(typographic, agentColour));
    // Every agent piece carries its own gap, because the row's default below is the narrower one
    // around the key.
    for (Piece& piece : oneLine) piece.gapBefore = lineGap;
    auto after = hint(std::string(StatusLineContent::separator) + "  " + StatusLineContent::hold(),
                      StatusLineContent::nextPromptAfterHold());
    after.front().gapBefore = lineGap;
    for (Piece& piece : after) oneLine.push_back(std::move(piece));
    // Placed as a trial: the row's real width is known only once it is laid out.
    row(std::move(oneLine), 0, hintGap);
    if (size_.width() <= width) return;

    // Takes the trial back. `row` appends pieces and only ever widens the size, so without this
    // the wide row would be painted under the two new ones and still count in the width.
    pieces_.clear();
    size_ = {};
    twoLines_ = true;
    agent.push_back(textPiece(typographic, agentColour, std::min(wrapWidth, width)));
    const double first = row(std::move(agent), 0, lineGap);
    // Starts below the agent row: a first row 18 high puts the hint at 22.
    row(hint(StatusLineContent::holdAlone(), StatusLineContent::nextPrompt()), first + columnGap, hintGap);
}

void StatusLine::holding() {
    const ExerciseSession& s = session_;
    using Phase = ExerciseSession::Phase;
    if (s.phase() == Phase::snoozed) {
        key_.progress = 1;
    } else if (s.isHoldingEsc()) {
        // A held key shows at least 0.06, so the press is visible at once: progress of 0.02 is
        // drawn as 0.06, and 0.3 stays 0.3.
        key_.progress = std::max(s.escProgress(now_), 0.06);
    } else {
        // Not held: the session's progress is drawn as it is, with no minimum.
        key_.progress = s.escProgress(now_);
    }
    if (!look_.reduceMotion && s.snoozedAt()) keyScale_ = Motion::Snooze::keyScale(now_ - *s.snoozedAt());
    // The cap leaves the accessibility focus once the snooze is made.
    if (s.phase() == Phase::snoozed) key_.focused = false;
    const QColor colour = OverlayStyle::white(look_.increaseContrast ? 0.9 : 0.62);
    row({Piece{Piece::Kind::key},
         Piece{Piece::Kind::text, std::make_shared<TextBlock>(qt(content_.snooze.holding()), systemFont(15)), colour}},
        0, holdingGap);
}

// Relative to the line's top centre, without the rise or the key's scale. Empty for a reward, an
// answer or an empty line, which have no key.
std::optional<QRectF> StatusLine::keyRect() const {
    for (const Piece& piece : pieces_)
        if (piece.kind == Piece::Kind::key) return piece.rect;
    return std::nullopt;
}

std::optional<QRectF> StatusLine::glyphRect() const {
    for (const Piece& piece : pieces_)
        if (piece.kind == Piece::Kind::glyph) return piece.rect;
    return std::nullopt;
}

void StatusLine::paint(QPainter& painter, QPointF topCentre) const {
    if (opacity_ <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity_);
    painter.translate(topCentre + QPointF(0, rise_));
    // A repaint of a box that leaves the key out skips it, focus ring and all.
    const std::optional<QRectF> clip = painter.hasClipping() ? std::optional(painter.clipBoundingRect()) : std::nullopt;
    // Room for the ring, and for the cap growing as a snooze is made.
    constexpr double ring = FocusRing::outset + FocusRing::lineWidth + 8;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
        case Piece::Kind::key: {
            // This leaves the switch, not the loop, so the pieces after the key are still drawn.
            if (clip && !clip->intersects(piece.rect.adjusted(-ring, -ring, ring, ring))) break;
            painter.save();
            const QPointF centre = piece.rect.center();
            // Moving to the centre and back makes the cap grow in place instead of away from the
            // line's origin.
            painter.translate(centre);
            painter.scale(keyScale_, keyScale_);
            painter.translate(-centre);
            key_.paint(painter, piece.rect.topLeft());
            painter.restore();
            break;
        }
        case Piece::Kind::glyph:
        case Piece::Kind::text:
            // Anchored at the middle of the piece's box, which for a glyph can differ in width
            // from the text itself.
            piece.text->paint(painter, QPointF(piece.rect.center().x(), piece.rect.top()), piece.colour);
            break;
        }
    }
    painter.restore();
}

} // namespace brevora
