"""Numbers as the figures' SVG text writes them: one decimal at most, no trailing zeros."""


def fmt(value):
    text = f"{value:.1f}"
    return "0" if text in ("0.0", "-0.0") else text.rstrip("0").rstrip(".")
