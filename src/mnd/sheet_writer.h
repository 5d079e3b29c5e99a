// The pages of a contact sheet, written as the mazes come: one band of
// mazes is held at a time, each page goes into its own output, and the
// pages appear under their names together once the last is whole.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "mnd/image.h"
#include "mnd/input_file.h"
#include "mnd/output_file.h"
#include "mnd/png_encode.h"
#include "mnd/sheet.h"

namespace mnd {

class SheetWriter {
public:
    // A sheet `name` of `count` mazes (one at least) at `scale`, `perSheet`
    // to a page (mostPerSheet(scale) at most).
    SheetWriter(const std::string& name, int count, int perSheet, int scale, const InputSet& inputs);

    // The next maze.  False once the sheet has failed (reported).
    bool add(const std::string& label, const formats::Grid& grid);
    // Give the sheet up: nothing of it is left.
    void drop();
    // Put every page in place, once every maze was added; false after the
    // failure was reported.
    bool finish();

    int pages() const { return pageCount_; }

private:
    bool startPage();
    bool writeBand();
    bool giveUp();  // drop, and false

    std::string name_;
    int count_, perSheet_, scale_, pageCount_;
    const InputSet& inputs_;
    int added_ = 0;                  // mazes so far
    std::deque<OutputStream> pages_;  // those written wait for the last, being written
    std::optional<PngWriter> png_;    // the PNG file of the last page
    SheetLayout layout_{};
    std::vector<SheetEntry> row_;    // the band being gathered
    Image band_;
    bool failed_ = false;
};

}  // namespace mnd
