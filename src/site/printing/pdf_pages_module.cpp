#include "site/printing/pdf_pages_module.h"

#include "site/printing/pdf_pages.h"
#include "toolkit/module_entry.h"

#include <cstdio>

PdfPagesModule::PdfPagesModule(QString moduleFile)
    : m_file(std::move(moduleFile)) {}

QString PdfPagesModule::fileFor(const layout::ProgramFolder& programFolder) {
    // The file name is fixed by the build (TESSARINE_PRINT_MODULE_FILE), as the site page's is.
    return QString::fromStdString(programFolder.printModuleFile(TESSARINE_PRINT_MODULE_FILE));
}

std::shared_ptr<PdfPages> PdfPagesModule::open(const QString& file) {
    if (!m_open && !m_failed) {
        m_open = resolveEntry<OpenPdfPages>(m_library, m_file, pdfPagesEntry);
        if (!m_open) {
            // Once: every later print would only say the same again.
            m_failed = true;
            std::fprintf(stderr, "Printing is not available: %s\n",
                         qPrintable(m_library.errorString()));
        }
    }
    if (!m_open)
        return nullptr;
    return std::shared_ptr<PdfPages>(m_open(file));
}
