#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

// The pages of a PDF document as images: what the print preview and the printer are painted from.
// Its one implementation reads the file with the PDF library and lives in the print module (see
// pdf_pages_module.h), so that only a start that prints loads that library.
class PdfPages {
public:
    virtual ~PdfPages();

    virtual int pageCount() const = 0;
    // The size of a page (counted from 0) in points, as the document gives it.
    virtual QSizeF pagePointSize(int page) const = 0;
    // The page drawn at the given size in pixels. May be called on a worker thread, one call at a
    // time.
    virtual QImage render(int page, QSize size) = 0;
};
