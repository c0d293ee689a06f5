#include "site/pdf_pages_module.h"

#include "app/install_layout.h"
#include "site/pdf_pages.h"

#include <cstdio>

PdfPagesModule::PdfPagesModule(QString moduleFile)
    : m_library(std::move(moduleFile)) {
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
}

QString PdfPagesModule::fileFor(const std::string& executablePath) {
    // The file name is fixed by the build (TESSARINE_PRINT_MODULE_FILE), as the site page's is.
    return QString::fromStdString(
        layout::ProgramFolder(executablePath).siteModuleFile(TESSARINE_PRINT_MODULE_FILE));
}

std::shared_ptr<PdfPages> PdfPagesModule::open(const QString& file) {
    if (!m_open && !m_failed) {
        m_open = reinterpret_cast<OpenPdfPages>(m_library.resolve(pdfPagesEntry));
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
