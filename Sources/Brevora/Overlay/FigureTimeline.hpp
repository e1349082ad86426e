#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brevora {

// When an animated figure's picture can change. The figures are flipbooks: each pose is a group that a translate
// animation keeps a million units outside the drawing except for the steps in which it shows, so the picture changes
// only at the key times of those animations. Read from the figure's text; a figure that moves in any other way
// (a translate between two places in view, any other animated attribute, key times or timing this does not read)
// has no timeline, since it may change at any moment.
class FigureTimeline {
public:
    static std::optional<FigureTimeline> read(const std::string& svg);

    // In seconds since the figure started playing: the first key time after `elapsed`, when one is still to come.
    std::optional<double> nextChange(double elapsed) const;
    // The page shown `elapsed` seconds into the play: where every animation stands in its round. Two moments on the
    // same page show the same picture. Absent within `margin` seconds of a key time, where the renderer's clock and
    // the caller's may stand on either side of it.
    std::optional<std::vector<long>> pageAt(double elapsed, double margin) const;

private:
    // One animation's key times: `begin`, then every `step` up to `end` (infinite when it repeats for ever); a
    // round is `steps` steps.
    struct Track {
        double begin;
        double step;
        double end;
        long steps;
    };
    std::vector<Track> tracks_;
};

} // namespace brevora
