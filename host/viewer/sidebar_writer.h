// Lays out the viewer's side bar from the top down: text in columns as wide
// as a digit, buttons that remember what a click on them does, lines wrapped
// at blanks where they are too long for the side bar. It is written as strokes
// first: a frame whose strokes are the last frame's leaves the side bar as it
// was, so that it is painted again only when what it shows changed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "canvas.h"
#include "mouse_areas.h"

namespace host {

inline constexpr int kSidebarColumns = 50;  // as wide as a digit each
// The side bar's text is large from this first zoom of the window on.
int SidebarTextSize(int zoom);
// The side bar's lines lie this far apart in a window of this first zoom.
int SidebarLineHeight(int zoom);
int SidebarColumnWidth(int zoom);
// The whole side bar's width, margins included.
int SidebarWidth(int zoom);

// Text broken into lines at blanks, the first no wider than `width` pixels
// and the rest no wider than `rest_width`; within a word only where the word
// alone is too wide.
std::vector<std::string> WrapWords(const std::string& text, int width, int size, int rest_width = 0);

// One stroke of the side bar in window coordinates: a fill of `rect`, or text
// from its top-left corner, cut off at its right edge.
struct SidebarStroke {
    Rect rect;
    Rgb colour = 0;
    std::string text;  // empty for a fill
    int size = 0;

    friend bool operator==(const SidebarStroke& a, const SidebarStroke& b) {
        return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width && a.rect.height == b.rect.height && a.colour == b.colour &&
               a.size == b.size && a.text == b.text;
    }
};

// The part of the window a stroke may touch.
Rect StrokeReach(const SidebarStroke& stroke);
// Paints the strokes, or their parts within `clip` (window coordinates), onto
// a canvas whose left column is the window's column `left`.
void PaintStrokes(Canvas& canvas, const std::vector<SidebarStroke>& strokes, int left, const Rect& clip);

// Widths of text and text wrapped, kept from frame to frame: the side bar
// writes mostly what it wrote the frame before, and measuring text is most of
// what writing it costs.
class TextMeasures {
public:
    int Width(const std::string& text, int size);
    const std::vector<std::string>& Wrap(const std::string& text, int width, int size, int rest_width);

private:
    static constexpr std::size_t kMostKept = 4096;  // of each; past it they are forgotten and measured anew
    std::map<std::pair<std::string, int>, int> widths_;
    std::map<std::tuple<std::string, int, int, int>, std::vector<std::string>> wraps_;
};

struct SidebarButton {
    Rect rect;
    std::function<void()> action;
    std::string label;  // the text it shows, whole
};

class SidebarWriter {
public:
    // Writes from window column `left` down to row `height`.
    SidebarWriter(std::vector<SidebarStroke>& strokes, int left, int height, int zoom, std::vector<SidebarButton>& buttons, TextMeasures& measures);

    int y = 6;  // the top of the line being written

    // Text from a column, cut off `columns` later (the side bar's edge unless given).
    void Text(int column, const std::string& words, Rgb colour, int columns = kSidebarColumns);
    // A button ending at the side bar's edge as its text does; returns the next free column.
    int Button(int column, const std::string& label, std::function<void()> action, Rgb colour);
    // Text wrapped onto as many lines as it needs, the lines after the first
    // indented; ends with a new line. With an action its lines are one button,
    // shaded in `row_colour` unless that is 0.
    void Wrapped(int column, const std::string& words, Rgb colour, std::function<void()> action = {}, Rgb row_colour = 0);
    // The lines Wrapped would write text in from column 0.
    const std::vector<std::string>& WrappedLines(int column, const std::string& words);
    void Fill(const Rect& rect, Rgb colour) { strokes_.push_back({.rect = rect, .colour = colour, .text = {}, .size = 0}); }
    void NextLine() { y += line_height_; }
    void Gap() { y += line_height_ / 2; }
    // Whether another line fits above the side bar's bottom.
    bool Room() const { return y + line_height_ <= height_; }

    int LineHeight() const { return line_height_; }
    int Advance() const { return advance_; }
    int Left() const { return left_; }
    int Size() const { return size_; }
    int Height() const { return height_; }

private:
    static constexpr int kIndent = 2;  // columns the lines after the first of wrapped text stand in
    std::vector<SidebarStroke>& strokes_;
    int left_;
    int height_;
    int size_;
    int line_height_;
    int advance_;
    std::vector<SidebarButton>& buttons_;
    TextMeasures& measures_;
};

void FillRect(Canvas& canvas, const Rect& rect, Rgb colour);

}  // namespace host
