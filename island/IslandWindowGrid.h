#pragma once

#include <array>
#include <vector>

/// The window cut into cells along given pixel columns and rows, each cell on or off, and handed
/// back as few disjoint boxes: a row's runs joined, each box grown up over the rows that match.
/// The island splits its layers' draws along such grids (the items' picture's blocks, the cloud
/// shadows' reach), one box a piece of a draw.
class IslandWindowGrid {
public:
    using Box = std::array<int, 4>;

    /// Cells between consecutive `columnEdges` and `rowEdges` (window pixels, rising), all off;
    /// the viewport (x, y, width, height) outside them is off too.
    void reset(const int viewport[4], std::vector<int> columnEdges, std::vector<int> rowEdges);
    /// Edges every `step` pixels across the viewport.
    static std::vector<int> evenEdges(int from, int length, int step);

    int columns() const { return static_cast<int>(columnEdges_.size()) - 1; }
    int rows() const { return static_cast<int>(rowEdges_.size()) - 1; }
    void set(int column, int row, bool on) { cells_[static_cast<std::size_t>(row * columns() + column)] = on ? 1 : 0; }
    bool isOn(int column, int row) const { return cells_[static_cast<std::size_t>(row * columns() + column)] != 0; }
    /// Sets every cell the window box (x, y, width, height) reaches.
    void setBox(const Box& box, bool on);

    /// The viewport split between the cells on (`on`) and the rest (`off`); a run of cells on
    /// shorter than `shortestRun` counts as off.
    void split(int shortestRun, std::vector<Box>& on, std::vector<Box>& off) const;

    /// Where the boxes of `a` meet those of `b`, each list disjoint, into `out`.
    static void intersect(const std::vector<Box>& a, const std::vector<Box>& b, std::vector<Box>& out);

private:
    int viewport_[4] = {0, 0, 0, 0};
    std::vector<int> columnEdges_, rowEdges_;
    std::vector<unsigned char> cells_;
};
