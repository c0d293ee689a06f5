#pragma once

#include "site/printing/pdf_pages_module.h"

#include <QFuture>
#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>

#include <memory>

class PdfPages;
class QPrintPreviewDialog;
class QPrinter;
class QTemporaryDir;
class QWebEnginePage;
class QWidget;

// Printing the page, from the page's window.print() or Ctrl+P: the print dialog with a preview.
// The engine prints only asynchronously, while a preview must be painted on request, so the page
// is first printed to a PDF document of the printer's page layout (again whenever the layout is
// changed in the dialog), and preview and printer are painted from that document's pages. The
// printer's own pages are painted on a worker thread, so the window stays responsive however long
// the page is. The PDF documents are read through the print module, loaded at the first print.
// Printed to a PDF file, the page is written as the engine's own PDF of the chosen layout and
// pages instead, with its text and fonts.
class PagePrinter final : public QObject {
    Q_OBJECT
public:
    // Lives as the page's child; binds Ctrl+P inside `area`, after the page (see PageKeys), whose
    // window parents the dialog.
    // `printModuleFile` is the print module's file (PdfPagesModule::fileFor).
    PagePrinter(QWebEnginePage* page, QWidget* area, QString printModuleFile);
    ~PagePrinter() override;

    // Opens the print dialog for the page as it is now (once the PDF of it has been made).
    void print();

    QPrintPreviewDialog* dialog() const;
    bool isPrinting() const;

    // The widest resolution a page is rendered at: a printer's 1200 dpi would make a page image of
    // half a gigabyte, and 200 dpi is finer than the page's own pixels at any usual zoom.
    static constexpr int maxDpi = 200;

signals:
    void printFinished(bool success);

private:
    bool makeDocument(const QPageLayout& layout);
    std::shared_ptr<PdfPages> readDocument(const QString& name, const QByteArray& pdf);
    void openDialog();
    void paint(QPrinter* printer);
    void writePdf(const QString& file, const QPageLayout& layout, const QPageRanges& ranges);

    QWebEnginePage* m_page;
    QPointer<QWidget> m_area;
    PdfPagesModule m_pdf;
    std::unique_ptr<QPrinter> m_printer; // kept between dialogs, so the user's choices stay
    std::unique_ptr<QTemporaryDir> m_folder;
    std::shared_ptr<PdfPages> m_document;
    QPageLayout m_documentLayout;
    QPointer<QPrintPreviewDialog> m_dialog;
    QFuture<bool> m_printing;
    bool m_preparing = false;
    bool m_writingPdf = false;
};
