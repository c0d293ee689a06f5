#pragma once

#include "site/printing/pdf_pages.h"

#include <QPdfDocument>
#include <QString>

// A PDF file's pages read by the PDF library.
class PdfDocumentPages final : public PdfPages {
public:
    // Whether the file could be read as a PDF document.
    bool load(const QString& file);

    int pageCount() const override;
    QSizeF pagePointSize(int page) const override;
    QImage render(int page, QSize size) override;

private:
    QPdfDocument m_document;
};
