#include "site/printing/print_module/pdf_document_pages.h"

bool PdfDocumentPages::load(const QString& file) {
    // A file rather than a device: the document reads a file at once, a device only as it arrives.
    return m_document.load(file) == QPdfDocument::Error::None;
}

int PdfDocumentPages::pageCount() const {
    return m_document.pageCount();
}

QSizeF PdfDocumentPages::pagePointSize(int page) const {
    return m_document.pagePointSize(page);
}

QImage PdfDocumentPages::render(int page, QSize size) {
    return m_document.render(page, size);
}
