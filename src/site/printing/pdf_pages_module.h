#pragma once

#include "core/install_layout.h"

#include <QLibrary>
#include <QString>

#include <memory>

class PdfPages;

// Its entry, looked up by name: the pages of the PDF file at `file`, or nullptr when the file
// cannot be read as one. The caller owns the result.
inline constexpr char pdfPagesEntry[] = "tessarine_open_pdf_pages";
using OpenPdfPages = PdfPages* (*)(const QString& file);

// The print module, data/lib/ beside the site page module, which reads PDF documents for the print
// preview. The PDF library is large and most starts never print, so the module is loaded at the
// first document opened, not with the site page, and kept loaded from then on.
class PdfPagesModule final {
public:
    explicit PdfPagesModule(QString moduleFile);

    // The module's file in the program folder.
    static QString fileFor(const layout::ProgramFolder& programFolder);

    // The pages of the PDF file, or nothing when the file is no readable PDF document or the
    // module cannot be loaded (which is said once on stderr).
    std::shared_ptr<PdfPages> open(const QString& file);

private:
    const QString m_file;
    QLibrary m_library;
    OpenPdfPages m_open = nullptr;
    bool m_failed = false;
};
