#include "geometry/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace tervane {

namespace {

constexpr int kSubRows = 4;

struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    int winding;
    double XAt(double y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
};

// Rows of the font: five bits each, the highest bit the leftmost pixel.
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};

constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& glyph : kFont)
        if (glyph.c == c)
            return &glyph;
    return nullptr;
}

// Clockwise with y up, as AddStroke's rectangles are.
Ring Rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

}  // namespace

Canvas::Canvas(int width, int height, Rgba background)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * m_height * 3),
      m_cover(static_cast<std::size_t>(m_width) + 2),
      m_run(static_cast<std::size_t>(m_width) + 2) {
    for (std::size_t i = 0; i < m_pixels.size(); i += 3) {
        m_pixels[i] = background.red;
        m_pixels[i + 1] = background.green;
        m_pixels[i + 2] = background.blue;
    }
}

void Canvas::Blend(int x, int y, double coverage, Rgba colour) {
    const double a = std::clamp(coverage, 0.0, 1.0) * colour.alpha / 255.0;
    if (a <= 0.0)
        return;
    std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 3];
    const auto mix = [a](std::uint8_t dst, std::uint8_t src) {
        return static_cast<std::uint8_t>(std::lround(src * a + dst * (1.0 - a)));
    };
    p[0] = mix(p[0], colour.red);
    p[1] = mix(p[1], colour.green);
    p[2] = mix(p[2], colour.blue);
}

void Canvas::Fill(const std::vector<Ring>& rings, Rgba colour) {
    if (m_width == 0 || m_height == 0)
        return;
    std::vector<Edge> edges;
    for (const Ring& ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point2 a = ring[i];
            const Point2 b = ring[(i + 1) % ring.size()];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
                !std::isfinite(b.y) || a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty())
        return;
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
    double top = edges.front().y0;
    double bottom = top;
    for (const Edge& e : edges)
        bottom = std::max(bottom, e.y1);
    const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
    const int lastRow = std::min(m_height - 1, static_cast<int>(std::ceil(bottom)));

    std::size_t next = 0;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    const double share = 1.0 / kSubRows;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::fill(m_cover.begin(), m_cover.end(), 0.0f);
        std::fill(m_run.begin(), m_run.end(), 0.0f);
        int spanLeft = m_width;
        int spanRight = -1;
        for (int sub = 0; sub < kSubRows; ++sub) {
            const double y = row + (sub + 0.5) * share;
            while (next < edges.size() && edges[next].y0 <= y)
                active.push_back(&edges[next++]);
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [y](const Edge* e) { return e->y1 <= y; }),
                         active.end());
            crossings.clear();
            for (const Edge* e : active)
                if (e->y0 <= y)
                    crossings.emplace_back(e->XAt(y), e->winding);
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0)
                    continue;
                const double xa = std::clamp(crossings[i].first, 0.0, static_cast<double>(m_width));
                const double xb =
                    std::clamp(crossings[i + 1].first, 0.0, static_cast<double>(m_width));
                if (xb <= xa)
                    continue;
                const int ia = static_cast<int>(xa);
                const int ib = static_cast<int>(xb);
                spanLeft = std::min(spanLeft, ia);
                spanRight = std::max(spanRight, std::min(ib, m_width - 1));
                if (ia == ib) {
                    m_cover[ia] += static_cast<float>((xb - xa) * share);
                    continue;
                }
                m_cover[ia] += static_cast<float>((ia + 1 - xa) * share);
                m_run[ia + 1] += static_cast<float>(share);
                m_run[ib] -= static_cast<float>(share);
                m_cover[ib] += static_cast<float>((xb - ib) * share);
            }
        }
        double run = 0.0;
        for (int x = 0; x < spanLeft && x < m_width; ++x)
            run += m_run[x];
        for (int x = spanLeft; x <= spanRight; ++x) {
            run += m_run[x];
            Blend(x, row, run + m_cover[x], colour);
        }
    }
}

void AddStroke(std::vector<Ring>& rings, const std::vector<Point2>& line, double width,
               bool closed) {
    const double h = width / 2;
    const std::size_t n = line.size();
    if (n == 0 || !(h > 0.0))
        return;
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Point2 p = line[i];
        const Point2 q = line[(i + 1) % n];
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0.0))
            continue;
        const double nx = -dy / length * h;
        const double ny = dx / length * h;
        rings.push_back({{p.x + nx, p.y + ny},
                         {q.x + nx, q.y + ny},
                         {q.x - nx, q.y - ny},
                         {p.x - nx, p.y - ny}});
    }
    // Joins (and round-ish ends): an octagon at every vertex.
    for (std::size_t i = 0; i < n; ++i)
        rings.push_back(CircleRing(line[i], h, 8));
}

Ring CircleRing(Point2 centre, double radius, int segments) {
    Ring ring;
    ring.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const double a = -2.0 * std::numbers::pi * i / segments;
        ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return ring;
}

void AddText(std::vector<Ring>& rings, const std::string& text, Point2 centre, double height) {
    const double unit = height / 7.0;
    const double cell = 0.75 * height;
    double left = centre.x - cell * static_cast<double>(text.size()) / 2 + (cell - 5 * unit) / 2;
    const double top = centre.y - height / 2;
    for (const char c : text) {
        if (const Glyph* glyph = FindGlyph(c)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph->rows[row] & (0x10 >> col))
                        rings.push_back(Rectangle(left + col * unit, top + row * unit,
                                                  left + (col + 1) * unit, top + (row + 1) * unit));
        }
        left += cell;
    }
}

}  // namespace tervane
