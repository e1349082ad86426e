"""Writes a figure out as an SVG document: the still pose, or the flip-book of its whole movement."""

from flipbook import frames_svg
from skeleton import FLOOR, PROP_STROKE, SIZE, STROKE


def svg(fig, animated):
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIZE} {SIZE}" width="{SIZE}" height="{SIZE}">',
           f'<g fill="none" stroke="currentColor" stroke-linecap="round" stroke-linejoin="round" '
           f'stroke-width="{PROP_STROKE}">',
           f'<line x1="16" y1="{FLOOR + 6}" x2="224" y2="{FLOOR + 6}"/>']
    out.extend(fig.props)
    out.extend(fig.cue_drawing())
    out.append(f'<g stroke-width="{STROKE}">')
    if animated:
        out.extend(frames_svg(fig))
        out.append("</g>")
    else:
        p = fig.pose(fig.still)
        out.extend(fig.drawing(p))
        out.append("</g>")
        out.extend(fig.inset_drawing(p))
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"
