// The entry of the print module, looked up by name at the first print of a site app.
#include "site/printing/pdf_pages_module.h"
#include "site/printing/print_module/pdf_document_pages.h"

#include <QtGlobal>

#include <memory>
#include <string_view>

extern "C" Q_DECL_EXPORT PdfPages* tessarine_open_pdf_pages(const QString& file) {
    auto pages = std::make_unique<PdfDocumentPages>();
    if (!pages->load(file))
        return nullptr;
    return pages.release();
}

// Checked here so that the name the site page looks up and the function's name cannot drift apart.
static_assert(std::string_view(pdfPagesEntry) == "tessarine_open_pdf_pages");
