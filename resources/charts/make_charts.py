#!/usr/bin/env python3
"""Draws the eight sample charts of the sample-chart window as SVG files.

The data are invented: each chart draws its own sample from a small seeded
generator, so running this script again gives the same files byte for byte.
The drawings keep to what Qt Svg renders (SVG Tiny 1.2: no clip paths, no
markers, no style sheets), and are sized for the picture box they are shown
in, 408 x 296 pixels, so that one unit of the drawing is one pixel there.

Run from anywhere: python3 resources/charts/make_charts.py
"""

import math
import os
from statistics import NormalDist

W, H = 408, 296
FONT = "Liberation Sans"
INK = "#222222"
GRID = "#e2e5e9"
BLUE = "#2f6db5"
LIGHT_BLUE = "#9ec0e8"
ORANGE = "#dd7a26"
GREEN = "#3a944a"
RED = "#c0392b"
PURPLE = "#7450a0"
# Nothing is written smaller than this, in pixels: smaller text does not
# read in the window at 1x.
SMALLEST_TEXT = 10


class Random:
    """A 48-bit linear congruential generator (the constants of drand48),
    with Box-Muller normals, so that the data do not depend on the Python
    version."""

    def __init__(self, seed):
        self.state = (seed << 16) + 0x330E

    def uniform(self, low=0.0, high=1.0):
        self.state = (0x5DEECE66D * self.state + 0xB) % (1 << 48)
        return low + (high - low) * (self.state / float(1 << 48))

    def normal(self, mean=0.0, sd=1.0):
        u1 = self.uniform()
        while u1 <= 0.0:
            u1 = self.uniform()
        u2 = self.uniform()
        return mean + sd * math.sqrt(-2.0 * math.log(u1)) * math.cos(2.0 * math.pi * u2)

    def exponential(self, mean):
        u = self.uniform()
        while u <= 0.0:
            u = self.uniform()
        return -mean * math.log(u)


def fmt(v):
    """A coordinate with at most two decimals and no trailing zeros."""
    text = "%.2f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Chart:
    """One drawing: a title, a plot area with linear axes, and the marks."""

    def __init__(self, title, left=54, right=16, top=30, bottom=40):
        self.title = title
        self.left, self.right, self.top, self.bottom = left, W - right, top, H - bottom
        self.parts = []

    # Data to drawing coordinates.
    def axes(self, x0, x1, y0, y1):
        self.x0, self.x1, self.y0, self.y1 = x0, x1, y0, y1

    def px(self, x):
        return self.left + (x - self.x0) / (self.x1 - self.x0) * (self.right - self.left)

    def py(self, y):
        return self.bottom - (y - self.y0) / (self.y1 - self.y0) * (self.bottom - self.top)

    def add(self, element):
        self.parts.append(element)

    # Marks.
    def text(self, x, y, text, size=SMALLEST_TEXT, anchor="start", weight=None, fill=INK,
             rotate=None, italic=False):
        size = max(size, SMALLEST_TEXT)
        attrs = 'x="%s" y="%s" font-size="%s"' % (fmt(x), fmt(y), fmt(size))
        if anchor != "start":
            attrs += ' text-anchor="%s"' % anchor
        if weight:
            attrs += ' font-weight="%s"' % weight
        if italic:
            attrs += ' font-style="italic"'
        if fill != INK:
            attrs += ' fill="%s"' % fill
        if rotate is not None:
            attrs += ' transform="rotate(%s %s %s)"' % (fmt(rotate), fmt(x), fmt(y))
        self.add("<text %s>%s</text>" % (attrs, esc(text)))

    def line(self, x1, y1, x2, y2, stroke=INK, width=1.0, dash=None, opacity=None):
        attrs = 'x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s"' % (
            fmt(x1), fmt(y1), fmt(x2), fmt(y2), stroke, fmt(width))
        if dash:
            attrs += ' stroke-dasharray="%s"' % dash
        if opacity is not None:
            attrs += ' stroke-opacity="%s"' % fmt(opacity)
        self.add("<line %s/>" % attrs)

    def rect(self, x, y, w, h, fill, stroke="none", width=1.0, opacity=None):
        attrs = 'x="%s" y="%s" width="%s" height="%s" fill="%s"' % (
            fmt(x), fmt(y), fmt(w), fmt(h), fill)
        if stroke != "none":
            attrs += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(width))
        if opacity is not None:
            attrs += ' fill-opacity="%s"' % fmt(opacity)
        self.add("<rect %s/>" % attrs)

    def circle(self, x, y, r, fill, stroke="none", width=1.0, opacity=None):
        attrs = 'cx="%s" cy="%s" r="%s" fill="%s"' % (fmt(x), fmt(y), fmt(r), fill)
        if stroke != "none":
            attrs += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(width))
        if opacity is not None:
            attrs += ' fill-opacity="%s"' % fmt(opacity)
        self.add("<circle %s/>" % attrs)

    def polyline(self, points, stroke, width=1.5, dash=None, fill="none", opacity=None,
                 closed=False):
        d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)
        if closed:
            d += " Z"
        attrs = 'd="%s" fill="%s"' % (d, fill)
        if stroke != "none":
            attrs += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, fmt(width))
        if dash:
            attrs += ' stroke-dasharray="%s"' % dash
        if opacity is not None:
            attrs += ' fill-opacity="%s"' % fmt(opacity)
        self.add("<path %s/>" % attrs)

    def clip(self, points):
        """The part of a polygon inside the plot area (Sutherland-Hodgman),
        since Qt Svg has no clip paths."""
        edges = [
            (lambda p: p[0] >= self.left, lambda a, b: self.cross_x(a, b, self.left)),
            (lambda p: p[0] <= self.right, lambda a, b: self.cross_x(a, b, self.right)),
            (lambda p: p[1] >= self.top, lambda a, b: self.cross_y(a, b, self.top)),
            (lambda p: p[1] <= self.bottom, lambda a, b: self.cross_y(a, b, self.bottom)),
        ]
        for inside, cross in edges:
            result = []
            for i, current in enumerate(points):
                previous = points[i - 1]
                if inside(current):
                    if not inside(previous):
                        result.append(cross(previous, current))
                    result.append(current)
                elif inside(previous):
                    result.append(cross(previous, current))
            points = result
        return points

    @staticmethod
    def cross_x(a, b, x):
        t = (x - a[0]) / (b[0] - a[0])
        return (x, a[1] + t * (b[1] - a[1]))

    @staticmethod
    def cross_y(a, b, y):
        t = (y - a[1]) / (b[1] - a[1])
        return (a[0] + t * (b[0] - a[0]), y)

    def data_polyline(self, points, stroke, **kw):
        self.polyline([(self.px(x), self.py(y)) for x, y in points], stroke, **kw)

    # The frame of the plot.
    def grid(self, xticks, yticks, xlabels=None, ylabels=None, xgrid=True, ygrid=True):
        if xgrid:
            for x in xticks:
                self.line(self.px(x), self.top, self.px(x), self.bottom, GRID)
        if ygrid:
            for y in yticks:
                self.line(self.left, self.py(y), self.right, self.py(y), GRID)
        self.frame_box()
        for i, x in enumerate(xticks):
            self.line(self.px(x), self.bottom, self.px(x), self.bottom + 4)
            label = xlabels[i] if xlabels else tick_text(x)
            self.text(self.px(x), self.bottom + 14, label, anchor="middle")
        for i, y in enumerate(yticks):
            self.line(self.left - 4, self.py(y), self.left, self.py(y))
            label = ylabels[i] if ylabels else tick_text(y)
            self.text(self.left - 7, self.py(y) + 3.3, label, anchor="end")

    def frame_box(self):
        self.rect(self.left, self.top, self.right - self.left, self.bottom - self.top, "none",
                  stroke=INK, width=1.0)

    def labels(self, xlabel, ylabel):
        self.text((self.left + self.right) / 2, H - 9, xlabel, size=10.5, anchor="middle")
        self.text(14, (self.top + self.bottom) / 2, ylabel, size=10.5, anchor="middle",
                  rotate=-90)

    def legend(self, x, y, entries, width):
        """A boxed legend; each entry is (kind, colour, text) with kind one of
        'box', 'line', 'dash', 'dot', 'ring', 'text'."""
        height = 8 + 14 * len(entries)
        self.rect(x, y, width, height, "white", stroke="#8a8f96", width=0.8, opacity=0.92)
        for i, (kind, colour, label) in enumerate(entries):
            cy = y + 11 + 14 * i
            if kind == "box":
                self.rect(x + 7, cy - 5, 14, 9, colour, stroke="white", width=0.5)
            elif kind == "line":
                self.line(x + 6, cy, x + 22, cy, colour, width=2)
            elif kind == "dash":
                self.line(x + 6, cy, x + 22, cy, colour, width=1.5, dash="4 2.5")
            elif kind == "dot":
                self.circle(x + 14, cy, 3, colour)
            elif kind == "ring":
                self.circle(x + 14, cy, 3, "white", stroke=colour, width=1.2)
            elif kind == "tick":
                self.line(x + 14, cy - 4, x + 14, cy + 4, colour, width=1.4)
            elif kind == "diamond":
                self.diamond(x + 14, cy, 3.6, colour)
            indent = 8 if kind == "text" else 28
            self.text(x + indent, cy + 3.4, label, size=9)

    def row_legend(self, x, y, entries, offsets, width):
        """A boxed legend of one row; `offsets` place the entries."""
        self.rect(x, y, width, 18, "white", stroke="#8a8f96", width=0.8, opacity=0.92)
        cy = y + 9
        for (kind, colour, label), dx in zip(entries, offsets):
            left = x + 7 + dx
            if kind == "box":
                self.rect(left, cy - 4.5, 14, 9, colour)
            elif kind == "error":
                self.line(left + 7, cy - 5, left + 7, cy + 5, colour)
                self.line(left + 4, cy - 5, left + 10, cy - 5, colour)
                self.line(left + 4, cy + 5, left + 10, cy + 5, colour)
            self.text(left + 19, cy + 3.3, label, size=9)

    def diamond(self, x, y, r, fill):
        self.polyline([(x, y - r), (x + r, y), (x, y + r), (x - r, y)], "none", fill=fill,
                      closed=True)

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d" font-family="%s" fill="%s">' % (W, H, W, H, FONT, INK))
        body = ["  <title>%s</title>" % esc(self.title),
                '  <rect x="0" y="0" width="%d" height="%d" fill="white"/>' % (W, H)]
        body += ["  " + p for p in self.parts]
        title = '  <text x="%s" y="19" font-size="12.5" font-weight="bold" text-anchor="middle">' \
                '%s</text>' % (fmt((self.left + self.right) / 2), esc(self.title))
        return "\n".join([head] + body + [title, "</svg>"]) + "\n"


def tick_text(v):
    if abs(v - round(v)) < 1e-9:
        return "%d" % round(v)
    text = ("%.3f" % v).rstrip("0")
    return text


def frange(start, stop, step):
    values = []
    v = start
    while v <= stop + step * 1e-6:
        values.append(round(v, 6))
        v += step
    return values


def mean(values):
    return sum(values) / len(values)


def sd(values):
    m = mean(values)
    return math.sqrt(sum((v - m) ** 2 for v in values) / (len(values) - 1))


def quantile(sorted_values, p):
    """Quartiles by linear interpolation between order statistics."""
    pos = p * (len(sorted_values) - 1)
    lo = int(math.floor(pos))
    hi = min(lo + 1, len(sorted_values) - 1)
    return sorted_values[lo] + (pos - lo) * (sorted_values[hi] - sorted_values[lo])


# ---------------------------------------------------------------------------


def histogram():
    rng = Random(11)
    data = [rng.normal(502.0, 4.0) for _ in range(200)]
    m, s = mean(data), sd(data)
    c = Chart("Fill Weight of 200 Packages")
    width = 2.0
    edges = frange(488, 516, width)
    counts = [sum(1 for v in data if a <= v < a + width) for a in edges[:-1]]
    top = 50
    c.axes(488, 516, 0, top)
    c.grid(frange(488, 516, 4), frange(0, top, 10), xgrid=False)
    for a, n in zip(edges, counts):
        if n == 0:
            continue
        c.rect(c.px(a), c.py(n), c.px(a + width) - c.px(a), c.py(0) - c.py(n), LIGHT_BLUE,
               stroke=BLUE, width=0.8)
    curve = []
    for i in range(141):
        x = 488 + 28 * i / 140
        curve.append((x, len(data) * width * NormalDist(m, s).pdf(x)))
    c.data_polyline(curve, RED, width=2)
    c.frame_box()
    c.labels("Fill weight (g)", "Frequency")
    c.legend(c.right - 112, c.top + 8, [
        ("box", LIGHT_BLUE, "Observed"),
        ("line", RED, "Normal fit"),
        ("text", INK, "n = %d" % len(data)),
        ("text", INK, "Mean = %.2f g" % m),
        ("text", INK, "SD = %.2f g" % s),
    ], 104)
    return c


def box_plot():
    rng = Random(23)
    groups = [("Supplier A", 41.0, 2.2), ("Supplier B", 44.5, 1.6), ("Supplier C", 39.0, 3.0),
              ("Supplier D", 43.0, 2.0)]
    samples = []
    for i, (_, mu, sigma) in enumerate(groups):
        values = [rng.normal(mu, sigma) for _ in range(24)]
        # A few wild values, as real test records have.
        if i == 1:
            values += [38.6]
        elif i == 3:
            values += [50.2, 49.4]
        else:
            values += [rng.normal(mu, sigma)]
        samples.append(sorted(values))
    c = Chart("Tensile Strength by Supplier")
    c.axes(0.4, 4.6, 30, 54)
    c.grid([], frange(30, 54, 4))
    for i, ((name, _, _), values) in enumerate(zip(groups, samples)):
        x = i + 1
        q1, med, q3 = quantile(values, 0.25), quantile(values, 0.5), quantile(values, 0.75)
        iqr = q3 - q1
        low = min(v for v in values if v >= q1 - 1.5 * iqr)
        high = max(v for v in values if v <= q3 + 1.5 * iqr)
        half = 0.22 * (c.px(1) - c.px(0))
        cx = c.px(x)
        c.line(cx, c.py(q3), cx, c.py(high), INK, width=1)
        c.line(cx, c.py(q1), cx, c.py(low), INK, width=1)
        c.line(cx - half / 2, c.py(high), cx + half / 2, c.py(high), INK, width=1)
        c.line(cx - half / 2, c.py(low), cx + half / 2, c.py(low), INK, width=1)
        c.rect(cx - half, c.py(q3), 2 * half, c.py(q1) - c.py(q3), LIGHT_BLUE, stroke=BLUE,
               width=1)
        c.line(cx - half, c.py(med), cx + half, c.py(med), "#14365f", width=2.2)
        c.diamond(cx, c.py(mean(values)), 3.6, ORANGE)
        for v in values:
            if v < low or v > high:
                c.circle(cx, c.py(v), 3, "white", stroke=RED, width=1.2)
        c.line(cx, c.bottom, cx, c.bottom + 4)
        c.text(cx, c.bottom + 14, name, anchor="middle")
        c.text(cx, c.top + 13, "n = %d" % len(values), size=8.5, anchor="middle", fill="#555555")
    c.labels("Supplier", "Tensile strength (MPa)")
    c.legend(c.right - 108, c.bottom - 58, [
        ("diamond", ORANGE, "Mean"),
        ("ring", RED, "Outlier"),
        ("text", INK, "Whiskers: 1.5 IQR"),
    ], 100)
    return c


def scatter():
    rng = Random(37)
    xs = [rng.uniform(20, 180) for _ in range(36)]
    ys = [12.0 + 0.21 * x - 0.0004 * x * x + rng.normal(0, 2.0) for x in xs]
    n = len(xs)
    mx, my = mean(xs), mean(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    b = sxy / sxx
    a = my - b * mx
    resid = [y - (a + b * x) for x, y in zip(xs, ys)]
    s = math.sqrt(sum(r * r for r in resid) / (n - 2))
    r2 = 1 - sum(r * r for r in resid) / sum((y - my) ** 2 for y in ys)
    t = 2.032  # t(0.975) with 34 degrees of freedom
    c = Chart("Crop Yield against Fertilizer Rate")
    c.axes(0, 200, 10, 40)
    c.grid(frange(0, 200, 40), frange(10, 40, 5))
    upper, lower = [], []
    for i in range(41):
        x = 20 + 160 * i / 40
        half = t * s * math.sqrt(1.0 / n + (x - mx) ** 2 / sxx)
        upper.append((c.px(x), c.py(a + b * x + half)))
        lower.append((c.px(x), c.py(a + b * x - half)))
    c.polyline(upper + lower[::-1], "none", fill=LIGHT_BLUE, opacity=0.55, closed=True)
    c.line(c.px(20), c.py(a + b * 20), c.px(180), c.py(a + b * 180), RED, width=2)
    for x, y in zip(xs, ys):
        c.circle(c.px(x), c.py(y), 3, BLUE, stroke="white", width=0.6, opacity=0.9)
    c.frame_box()
    c.labels("Fertilizer rate (kg/ha)", "Yield (t/ha)")
    c.legend(c.right - 152, c.bottom - 82, [
        ("dot", BLUE, "Field plots (n = %d)" % n),
        ("line", RED, "Least-squares line"),
        ("box", LIGHT_BLUE, "95% confidence band"),
        ("text", INK, "y = %.2f + %.4f x" % (a, b)),
        ("text", INK, "R\u00b2 = %.3f" % r2),
    ], 144)
    return c


def control_chart():
    rng = Random(41)
    groups = []
    for k in range(25):
        shift = 0.036 if k == 17 else 0.0
        groups.append([rng.normal(25.000 + shift, 0.018) for _ in range(5)])
    means = [mean(g) for g in groups]
    ranges = [max(g) - min(g) for g in groups]
    # Limits from the in-control subgroups; A2 = 0.577 for subgroups of five.
    base = [k for k in range(25) if k != 17]
    grand = mean([means[k] for k in base])
    rbar = mean([ranges[k] for k in base])
    ucl, lcl = grand + 0.577 * rbar, grand - 0.577 * rbar
    c = Chart("X-bar Chart of Shaft Diameter", right=70)
    c.axes(0, 26, 24.96, 25.07)
    c.grid(frange(5, 25, 5), frange(24.96, 25.07, 0.01),
           ylabels=["%.2f" % v for v in frange(24.96, 25.07, 0.01)], xgrid=False)
    c.line(c.left, c.py(ucl), c.right, c.py(ucl), RED, width=1.3, dash="5 3")
    c.line(c.left, c.py(lcl), c.right, c.py(lcl), RED, width=1.3, dash="5 3")
    c.line(c.left, c.py(grand), c.right, c.py(grand), GREEN, width=1.3)
    c.data_polyline([(k + 1, m) for k, m in enumerate(means)], BLUE, width=1.4)
    for k, m in enumerate(means):
        out = m > ucl or m < lcl
        c.circle(c.px(k + 1), c.py(m), 3.6 if out else 2.8, RED if out else BLUE,
                 stroke="white", width=0.6)
    k = 17
    c.text(c.px(k + 1) + 6, c.py(means[k]) + 3, "Out of control", size=8.5, fill=RED)
    c.text(c.right + 5, c.py(ucl) + 3.2, "UCL", size=9, fill=RED, weight="bold")
    c.text(c.right + 5, c.py(ucl) + 13.5, "%.3f" % ucl, size=9, fill=RED)
    c.text(c.right + 5, c.py(grand) + 3.2, "CL", size=9, fill=GREEN, weight="bold")
    c.text(c.right + 5, c.py(grand) + 13.5, "%.3f" % grand, size=9, fill=GREEN)
    c.text(c.right + 5, c.py(lcl) - 7.3, "LCL", size=9, fill=RED, weight="bold")
    c.text(c.right + 5, c.py(lcl) + 3.2, "%.3f" % lcl, size=9, fill=RED)
    c.frame_box()
    c.labels("Subgroup (5 shafts each)", "Subgroup mean (mm)")
    return c


def product_limit(times, events):
    """Product-limit survival steps and the censored times."""
    order = sorted(zip(times, events))
    at_risk = len(order)
    surv = 1.0
    steps = [(0.0, 1.0)]
    censored = []
    i = 0
    while i < len(order):
        t = order[i][0]
        deaths = sum(1 for tt, e in order if tt == t and e)
        total = sum(1 for tt, _ in order if tt == t)
        if deaths:
            surv *= 1.0 - deaths / at_risk
            steps.append((t, surv))
        else:
            censored.append((t, surv))
        at_risk -= total
        i += total
    return steps, censored


def log_rank(groups):
    """The log-rank chi-square for two groups, and its p-value (1 df)."""
    all_times = sorted({t for times, events in groups for t, e in zip(times, events) if e})
    observed = expected = variance = 0.0
    for t in all_times:
        n1 = sum(1 for tt in groups[0][0] if tt >= t)
        n2 = sum(1 for tt in groups[1][0] if tt >= t)
        d1 = sum(1 for tt, e in zip(*groups[0]) if tt == t and e)
        d2 = sum(1 for tt, e in zip(*groups[1]) if tt == t and e)
        n, d = n1 + n2, d1 + d2
        observed += d1
        expected += d * n1 / n
        if n > 1:
            variance += d * (n1 / n) * (n2 / n) * (n - d) / (n - 1)
    chi2 = (observed - expected) ** 2 / variance
    return chi2, math.erfc(math.sqrt(chi2 / 2.0))


def survival():
    rng = Random(53)
    groups = []
    for mean_time in (30.0, 14.0):
        times, events = [], []
        for _ in range(30):
            t = rng.exponential(mean_time)
            follow_up = rng.uniform(12, 48)
            if t <= follow_up:
                times.append(round(t, 1))
                events.append(True)
            else:
                times.append(round(follow_up, 1))
                events.append(False)
        groups.append((times, events))
    chi2, p = log_rank(groups)
    c = Chart("Survival by Treatment Group")
    c.axes(0, 48, 0, 1.0)
    c.grid(frange(0, 48, 12), frange(0, 1.0, 0.2),
           ylabels=["%.1f" % v for v in frange(0, 1.0, 0.2)])
    for (times, events), colour in zip(groups, (BLUE, ORANGE)):
        steps, censored = product_limit(times, events)
        last = max(times)
        points = []
        previous = 1.0
        for t, s in steps:
            points.append((t, previous))
            points.append((t, s))
            previous = s
        points.append((last, previous))
        c.data_polyline(points, colour, width=2)
        for t, s in censored:
            x, y = c.px(t), c.py(s)
            c.line(x, y - 4, x, y + 4, colour, width=1.4)
    c.frame_box()
    c.labels("Months since treatment", "Survival probability")
    c.legend(c.right - 166, c.top + 8, [
        ("line", BLUE, "Treatment (n = 30)"),
        ("line", ORANGE, "Control (n = 30)"),
        ("tick", INK, "Censored"),
        ("text", INK, "Log-rank \u03c7\u00b2 = %.2f, p = %.3f" % (chi2, p)),
    ], 158)
    return c


def bar_chart():
    methods = ["Lecture", "Seminar", "Workshop", "Online"]
    spring = [(68.2, 1.9), (72.5, 2.1), (78.9, 1.7), (65.4, 2.4)]
    autumn = [(70.1, 2.0), (74.8, 1.8), (81.3, 1.6), (69.7, 2.2)]
    c = Chart("Mean Test Score by Teaching Method")
    c.axes(0, 4, 0, 100)
    c.grid([], frange(0, 100, 20), xgrid=False)
    slot = c.px(1) - c.px(0)
    bar = slot * 0.3
    for i, name in enumerate(methods):
        centre = c.px(i + 0.5)
        for j, ((value, se), colour) in enumerate(zip((spring[i], autumn[i]), (BLUE, ORANGE))):
            x = centre - bar + j * bar
            c.rect(x + 1, c.py(value), bar - 2, c.py(0) - c.py(value), colour)
            mid = x + bar / 2
            c.line(mid, c.py(value + se), mid, c.py(value - se), INK, width=1)
            c.line(mid - 3, c.py(value + se), mid + 3, c.py(value + se), INK, width=1)
            c.line(mid - 3, c.py(value - se), mid + 3, c.py(value - se), INK, width=1)
            c.text(mid, c.py(value + se) - 4, "%.0f" % value, size=8, anchor="middle")
        c.line(centre, c.bottom, centre, c.bottom + 4)
        c.text(centre, c.bottom + 14, name, anchor="middle")
    c.frame_box()
    c.labels("Teaching method", "Mean score (points)")
    c.row_legend(c.left + 8, c.top + 7, [
        ("box", BLUE, "Spring term"),
        ("box", ORANGE, "Autumn term"),
        ("error", INK, "\u00b1 1 standard error"),
    ], [0, 84, 172], 290)
    return c


def probability_plot():
    rng = Random(67)
    data = sorted(rng.normal(0.0, 1.0) + 0.25 * (rng.uniform() - 0.5) for _ in range(40))
    n = len(data)
    m, s = mean(data), sd(data)
    z = NormalDist()
    c = Chart("Normal Probability Plot of Residuals")
    c.axes(-3.5, 3.5, z.inv_cdf(0.005), z.inv_cdf(0.995))
    percents = [1, 5, 10, 25, 50, 75, 90, 95, 99]
    for p in percents:
        c.line(c.left, c.py(z.inv_cdf(p / 100)), c.right, c.py(z.inv_cdf(p / 100)), GRID)
    for x in frange(-3, 3, 1):
        c.line(c.px(x), c.top, c.px(x), c.bottom, GRID)
    c.frame_box()
    for x in frange(-3, 3, 1):
        c.line(c.px(x), c.bottom, c.px(x), c.bottom + 4)
        c.text(c.px(x), c.bottom + 14, "%d" % x if x else "0", anchor="middle")
    for p in percents:
        y = c.py(z.inv_cdf(p / 100))
        c.line(c.left - 4, y, c.left, y)
        c.text(c.left - 7, y + 3.3, "%d" % p, anchor="end")
    # The line of a normal distribution with the sample's mean and SD.
    c.line(c.px(m + s * c.y0), c.py(c.y0), c.px(m + s * c.y1), c.py(c.y1), RED, width=1.8)
    for i, v in enumerate(data):
        q = z.inv_cdf((i + 1 - 0.375) / (n + 0.25))
        c.circle(c.px(v), c.py(q), 2.8, BLUE, stroke="white", width=0.6)
    c.labels("Residual", "Percent")
    c.legend(c.right - 118, c.bottom - 68, [
        ("dot", BLUE, "Residuals"),
        ("line", RED, "Normal line"),
        ("text", INK, "Mean = %.3f" % m),
        ("text", INK, "SD = %.3f,  N = %d" % (s, n)),
    ], 110)
    return c


LABEL_RAY = math.radians(35)


def contour():
    # A fitted second-order response surface for yield (%) in temperature T
    # (deg C) and time t (min), in coded units u = (T - 175) / 15, v = (t - 50) / 18.
    b0, b1, b2, b11, b22, b12 = 86.0, 3.2, 2.1, -6.5, -4.8, -3.0

    def surface(u, v):
        return b0 + b1 * u + b2 * v + b11 * u * u + b22 * v * v + b12 * u * v

    # The stationary point, where the gradient is zero.
    det = 4 * b11 * b22 - b12 * b12
    us = (-2 * b22 * b1 + b12 * b2) / det
    vs = (-2 * b11 * b2 + b12 * b1) / det
    top = surface(us, vs)
    c = Chart("Contour Plot of Fitted Yield", right=62)
    c.axes(145, 205, 14, 86)
    levels = [60, 65, 70, 75, 80, 85]
    shades = ["#e8f0f8", "#cfe0f1", "#a9c8e8", "#7eaddc", "#4f8cc9", "#2b6aad", "#1a4c85"]
    c.rect(c.left, c.top, c.right - c.left, c.bottom - c.top, shades[0])
    # In coded units the level sets are ellipses about the stationary point:
    # with w = (u - us, v - vs), surface = top + w' A w, A negative definite.
    a11, a22, a12 = b11, b22, b12 / 2
    theta = 0.5 * math.atan2(2 * a12, a11 - a22)
    lam1 = a11 * math.cos(theta) ** 2 + 2 * a12 * math.sin(theta) * math.cos(theta) \
        + a22 * math.sin(theta) ** 2
    lam2 = a11 + a22 - lam1
    for k, level in enumerate(levels):
        r1 = math.sqrt((level - top) / lam1)
        r2 = math.sqrt((level - top) / lam2)
        points = []
        for i in range(144):
            phi = 2 * math.pi * i / 144
            e1, e2 = r1 * math.cos(phi), r2 * math.sin(phi)
            u = us + e1 * math.cos(theta) - e2 * math.sin(theta)
            v = vs + e1 * math.sin(theta) + e2 * math.cos(theta)
            points.append((c.px(175 + 15 * u), c.py(50 + 18 * v)))
        c.polyline(c.clip(points), "#ffffff", width=0.9, fill=shades[k + 1], closed=True)
        # The level's label where the ellipse crosses a ray from the maximum
        # towards the upper right, so that the labels stand in a row.
        sx, sy = c.px(175 + 15 * us), c.py(50 + 18 * vs)
        lx, ly = min(points, key=lambda p: abs(math.atan2(sy - p[1], p[0] - sx) - LABEL_RAY))
        c.rect(lx - 8, ly - 7, 16, 13, shades[k + 1])
        c.text(lx, ly + 3.5, "%d" % level, anchor="middle",
               fill=INK if k < 3 else "white")
    # The runs of a central composite design.
    alpha = math.sqrt(2)
    runs = [(-1, -1), (1, -1), (-1, 1), (1, 1), (-alpha, 0), (alpha, 0), (0, -alpha),
            (0, alpha), (0, 0)]
    for u, v in runs:
        c.circle(c.px(175 + 15 * u), c.py(50 + 18 * v), 2.6, "white", stroke=INK, width=1.1)
    sx, sy = c.px(175 + 15 * us), c.py(50 + 18 * vs)
    c.line(sx - 5, sy, sx + 5, sy, "white", width=1.8)
    c.line(sx, sy - 5, sx, sy + 5, "white", width=1.8)
    # In two lines, so that it stays clear of the run right of the maximum.
    c.text(sx + 7, sy + 14, "Maximum", fill="white", weight="bold")
    c.text(sx + 7, sy + 25, "%.1f%%" % top, fill="white", weight="bold")
    c.grid(frange(150, 200, 10), frange(20, 80, 10), xgrid=False, ygrid=False)
    # The colour key.
    kx, ky = c.right + 12, c.top + 4
    c.text(kx, ky + 6, "Yield (%)", size=8.5)
    labels = ["< 60", "60-65", "65-70", "70-75", "75-80", "80-85", "> 85"]
    for k in range(7):
        y = ky + 14 + 15 * (6 - k)
        c.rect(kx, y, 12, 13, shades[k], stroke="#8a8f96", width=0.5)
        c.text(kx + 16, y + 9.5, labels[k], size=8)
    c.circle(kx + 6, ky + 135, 2.6, "white", stroke=INK, width=1.1)
    c.text(kx + 13, ky + 138, "Run", size=8)
    c.labels("Temperature (\u00b0C)", "Time (min)")
    return c


CHARTS = [
    ("histogram.svg", histogram),
    ("box_plot.svg", box_plot),
    ("scatter_regression.svg", scatter),
    ("control_chart.svg", control_chart),
    ("survival.svg", survival),
    ("bar_chart.svg", bar_chart),
    ("probability_plot.svg", probability_plot),
    ("contour.svg", contour),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in CHARTS:
        with open(os.path.join(here, name), "w", encoding="utf-8") as out:
            out.write(draw().svg())


if __name__ == "__main__":
    main()
