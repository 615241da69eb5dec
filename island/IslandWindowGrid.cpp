/*
 * Keeps an on/off flag for each cell between pixel edges and turns the flags into disjoint boxes
 * that together cover the viewport. A reset sets the edges and clears the cells, boxes then switch
 * cells, and the split sweeps the rows from the bottom up, growing earlier boxes where it can.
 * Without cells, switching does nothing and the split gives the whole viewport as off.
 */
#include "island/IslandWindowGrid.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/render/WindowBox.h"

void IslandWindowGrid::reset(const int viewport[4], std::vector<int> columnEdges, std::vector<int> rowEdges) {
    std::copy(viewport, viewport + 4, viewport_);
    columnEdges_ = std::move(columnEdges);
    rowEdges_ = std::move(rowEdges);
    // Fewer than two edges in either direction enclose no cell, so both lists are dropped
    // together.
    if (columnEdges_.size() < 2 || rowEdges_.size() < 2) {
        columnEdges_.clear();
        rowEdges_.clear();
    }
    cells_.assign(columnEdges_.empty() ? 0 : static_cast<std::size_t>(columns()) * static_cast<std::size_t>(rows()), 0);
}

std::vector<int> IslandWindowGrid::evenEdges(int from, int length, int step) {
    std::vector<int> edges;
    // The last cell may be narrower: a length of 100 in steps of 40 gives edges 0, 40, 80 and 100.
    // The step must be above 0 or the loop never ends.
    for (int at = from; at < from + length; at += step) edges.push_back(at);
    edges.push_back(from + length);
    return edges;
}

void IslandWindowGrid::setBox(const Box& box, bool on) {
    if (cells_.empty()) return;
    // The cells from the one holding the box's first pixel to the one holding its last.
    const auto span = [](const std::vector<int>& edges, int from, int to, int& first, int& last) {
        // The end is one past the last pixel, hence the two different searches: with edges 0, 10
        // and 20, a box from 10 to 20 touches cell 1 alone.
        first = static_cast<int>(std::upper_bound(edges.begin(), edges.end(), from) - edges.begin()) - 1;
        last = static_cast<int>(std::lower_bound(edges.begin(), edges.end(), to) - edges.begin()) - 1;
        // For a box wholly outside the edges, clamping leaves the first cell above the last, so
        // the loops below do nothing.
        first = std::max(first, 0);
        last = std::min(last, static_cast<int>(edges.size()) - 2);
    };
    if (box[2] <= 0 || box[3] <= 0) return;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    span(columnEdges_, box[0], box[0] + box[2], c0, c1);
    span(rowEdges_, box[1], box[1] + box[3], r0, r1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) set(c, r, on);
    }
}

void IslandWindowGrid::split(int shortestRun, std::vector<Box>& on, std::vector<Box>& off) const {
    on.clear();
    off.clear();
    struct Segment {
        int x0, x1;
        bool on;
        std::size_t index;
    };
    // The band last written and the one being built; each segment remembers the index of its box,
    // which stays valid when the list reallocates.
    std::vector<Segment> below, band;
    const int vx0 = viewport_[0], vx1 = viewport_[0] + viewport_[2];
    const int vy0 = viewport_[1], vy1 = viewport_[1] + viewport_[3];
    int belowTop = vy0 - 1;
    const auto addBand = [&](int bottom, int top) {
        bottom = std::max(bottom, vy0);
        top = std::min(top, vy1);
        if (top <= bottom) return;
        // Boxes grow only from a band that ends exactly where this one begins.
        if (belowTop != bottom) below.clear();
        for (Segment& segment : band) {
            std::vector<Box>& boxes = segment.on ? on : off;
            // Both ends and the state must agree, or the grown box would no longer be a rectangle
            // of one state.
            const auto match = std::find_if(below.begin(), below.end(), [&segment](const Segment& under) {
                return under.x0 == segment.x0 && under.x1 == segment.x1 && under.on == segment.on;
            });
            if (match != below.end()) {
                segment.index = match->index;
                boxes[segment.index][3] += top - bottom;
            } else {
                segment.index = boxes.size();
                boxes.push_back({segment.x0, bottom, segment.x1 - segment.x0, top - bottom});
            }
        }
        // The old segments land in `band`, which is why it is cleared before each new row.
        below.swap(band);
        belowTop = top;
    };
    const auto add = [&band, vx0, vx1](int from, int to, bool isOn) {
        from = std::max(from, vx0);
        to = std::min(to, vx1);
        if (to <= from) return;
        // Touching pieces of one state merge, so a lit run too short to count melts into the off
        // pieces beside it.
        if (!band.empty() && band.back().on == isOn && band.back().x1 == from) {
            band.back().x1 = to;
        } else {
            band.push_back({from, to, isOn, 0});
        }
    };
    if (cells_.empty()) {
        band.clear();
        add(vx0, vx1, false);
        addBand(vy0, vy1);
        return;
    }
    // The strip below the grid; clipping drops it when the grid starts at the viewport's bottom.
    band.clear();
    add(vx0, vx1, false);
    addBand(vy0, rowEdges_.front());
    for (int r = 0; r < rows(); ++r) {
        band.clear();
        add(vx0, columnEdges_.front(), false);
        for (int c = 0; c < columns();) {
            const bool lit = isOn(c, r);
            int end = c + 1;
            while (end < columns() && isOn(end, r) == lit) ++end;
            // With a shortest run of 3, two lit cells in a row go out as off.
            add(columnEdges_[static_cast<std::size_t>(c)], columnEdges_[static_cast<std::size_t>(end)],
                lit && end - c >= shortestRun);
            c = end;
        }
        add(columnEdges_.back(), vx1, false);
        addBand(rowEdges_[static_cast<std::size_t>(r)], rowEdges_[static_cast<std::size_t>(r) + 1]);
    }
    band.clear();
    add(vx0, vx1, false);
    addBand(rowEdges_.back(), vy1);
}

void IslandWindowGrid::intersect(const std::vector<Box>& a, const std::vector<Box>& b, std::vector<Box>& out) {
    out.clear();
    for (const Box& one : a) {
        for (const Box& other : b) {
            // Works on a copy, since the same box is tested against each box of the other list.
            Box part = one;
            if (engine::WindowBox::intersect(part.data(), other.data())) out.push_back(part);
        }
    }
}
