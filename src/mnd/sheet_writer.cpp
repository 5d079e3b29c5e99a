/*
 * Spreads the mazes given to add() over PNG pages, holding one band of pixels and one row of mazes
 * at a time. The first maze of a page opens it, a full row is drawn and written, and the last maze
 * of a page closes its file. Closed pages wait for finish() to put them in place, which needs all
 * count_ mazes added; a failure on the way drops them.
 */
#include "mnd/sheet_writer.h"

#include <algorithm>
#include <cstdio>

#include "mnd/diagnostics.h"

namespace mnd {

// The page count rounds up: 7 mazes at 3 to a page make (7 + 2) / 3 = 3 pages. perSheet must be
// above 0.
SheetWriter::SheetWriter(const std::string& name, int count, int perSheet, int scale, const InputSet& inputs)
    : name_(name), count_(count), perSheet_(perSheet), scale_(scale),
      pageCount_((count + perSheet - 1) / perSheet), inputs_(inputs) {
    row_.reserve(static_cast<std::size_t>(sheetLayout(1, scale).perRow));
}

bool SheetWriter::startPage() {
    const int onPage = std::min(perSheet_, count_ - added_);
    layout_ = sheetLayout(onPage, scale_);
    pages_.emplace_back();
    OutputStream& page = pages_.back();
    if (!page.open(sheetPageName(name_, static_cast<int>(pages_.size())), inputs_)) return false;
    // bandHeight depends only on the scale, so a band of the right width also has the right
    // height.
    if (band_.width != layout_.width) band_ = Image(layout_.width, layout_.bandHeight, SheetBackground);
    png_.reset();
    png_.emplace(page, layout_.width, layout_.height);
    return png_->write(Image(layout_.width, layout_.top, SheetBackground));
}

bool SheetWriter::writeBand() {
    workingOn(pages_.back().path());
    drawBand(band_, layout_, row_);
    row_.clear();
    return png_->write(band_);
}

bool SheetWriter::add(const std::string& label, const formats::Grid& grid) {
    if (failed_) return false;
    const int onPage = added_ % perSheet_;
    if (onPage == 0 && !startPage()) return giveUp();
    row_.push_back({label, grid});
    ++added_;
    // With 6 to a page and 4 to a row, 7 mazes end bands after the 4th, 6th and 7th, and pages
    // after the 6th and 7th.
    const bool pageEnds = onPage + 1 == perSheet_ || added_ == count_;
    const bool bandEnds = pageEnds || static_cast<int>(row_.size()) == layout_.perRow;
    if (bandEnds && !writeBand()) return giveUp();
    if (pageEnds && !(png_->finish() && pages_.back().close())) return giveUp();
    return true;
}

bool SheetWriter::giveUp() {
    drop();
    return false;
}

void SheetWriter::drop() {
    failed_ = true;
    png_.reset();
    for (OutputStream& page : pages_) page.drop();
}

bool SheetWriter::finish() {
    if (failed_ || added_ != count_) return false;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].putInPlace()) continue;
        // The pages before it are taken back: the sheet is there whole or not at all.
        for (std::size_t k = 0; k < i; ++k) std::remove(pages_[k].path().c_str());
        return giveUp();
    }
    if (pageCount_ > 1)
        std::fprintf(stderr, "mnd: %s: %d files on %d pages, %s to %s, at most %d to a page\n", name_.c_str(),
                     count_, pageCount_, name_.c_str(), sheetPageName(name_, pageCount_).c_str(), perSheet_);
    return true;
}

}  // namespace mnd
