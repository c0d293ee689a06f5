// Printing the page: window.print() and Ctrl+P, the dialog with its preview, and the print module
// that reads the PDF documents. Real engine, local HTTP server, a real PDF printer.
#include "site/printing/page_printer.h"
#include "site/printing/pdf_pages.h"
#include "site/printing/pdf_pages_module.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

// --- printing ------------------------------------------------------------------------------------

TEST_F(PageTools, WindowPrintOpensThePrintDialogAndPrintingToAPdfFileWorks) {
    server.route("/", htmlPage(R"html(<title>Invoice</title>
<style>button { width: 200px; height: 40px; } @media print { button { display: none; } }</style>
<button id="print" onclick="window.print(); document.title = 'print returned'">print</button>
<h1>Invoice 1001</h1>
<svg width="400" height="300"><rect width="400" height="300" fill="#ff0000"/></svg>)html"));
    open("/");
    PagePrinter* printer = site.page()->findChild<PagePrinter*>();
    ASSERT_NE(printer, nullptr);

    // Ctrl+P opens it as window.print() does; closing it prints nothing.
    QTest::keyClick(renderWidget(), Qt::Key_P, Qt::ControlModifier);
    QPrintPreviewDialog* dialog = waitForTopLevel<QPrintPreviewDialog>();
    ASSERT_NE(dialog, nullptr);
    QPointer<QPrintPreviewDialog> first = dialog;
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    site.click("#print");
    dialog = waitForTopLevel<QPrintPreviewDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(site.page()->title(), "print returned"); // the page does not wait for the dialog
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(waitUntil([&] { return preview->pageCount() == 1; }));

    // The dialog's own Print button, with the printer set to a PDF file: it asks for the file name.
    QTemporaryDir out;
    const QString pdfPath = out.filePath("invoice.pdf");
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(pdfPath);
    QAction* print = nullptr;
    for (QAction* a : dialog->findChildren<QAction*>())
        if (a->text() == "Print")
            print = a;
    ASSERT_NE(print, nullptr);
    bool finished = false, success = false;
    QObject::connect(printer, &PagePrinter::printFinished, [&](bool ok) {
        finished = true;
        success = ok;
    });
    QTimer acceptFileDialog;
    QObject::connect(&acceptFileDialog, &QTimer::timeout, [&] {
        for (QFileDialog* files : visibleTopLevels<QFileDialog>()) {
            files->selectFile(pdfPath);
            static_cast<QDialog*>(files)->accept();
        }
        // Where printers are set up, the print dialog comes instead, set to the PDF file.
        for (QPrintDialog* choose : visibleTopLevels<QPrintDialog>())
            static_cast<QDialog*>(choose)->accept();
    });
    acceptFileDialog.start(100);
    print->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    EXPECT_TRUE(success);

    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 10000);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(pdfPath), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), 1);
    const QImage page = printed.render(0, (printed.pagePointSize(0) / 2).toSize());
    EXPECT_GT(redPixels(page), page.width() * page.height() / 100); // the red block is there
}

// The print module is loaded only when a document is opened, from the program folder; the pages
// come out as the PDF file has them.
TEST(PrintModule, OpensAPdfFilesPagesAndNothingElse) {
    QTemporaryDir folder;
    const QString pdfPath = folder.filePath("two.pdf");
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(QPoint(0, 0),
                               writer.pageLayout().paintRectPixels(writer.resolution()).size() / 2),
                         Qt::red);
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.newPage();
        painter.drawText(100, 100, "second");
    }
    const QString notPdf = folder.filePath("page.html");
    QFile html(notPdf);
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html>not a PDF</html>");
    html.close();

    PdfPagesModule module(
        PdfPagesModule::fileFor(layout::ProgramFolder(TESSARINE_APP_DIR "/Tessarine.exe")));
    std::shared_ptr<PdfPages> pages = module.open(pdfPath);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->pageCount(), 2);
    EXPECT_NEAR(pages->pagePointSize(0).width(), 595, 1);
    EXPECT_NEAR(pages->pagePointSize(0).height(), 842, 1);
    EXPECT_NEAR(pages->pagePointSize(1).width(), 420, 1);
    const QImage first = pages->render(0, QSize(298, 421));
    EXPECT_EQ(first.size(), QSize(298, 421));
    EXPECT_GT(redPixels(first), first.width() * first.height() / 8);
    EXPECT_EQ(redPixels(pages->render(1, QSize(210, 298))), 0);

    EXPECT_EQ(module.open(notPdf), nullptr);
    EXPECT_EQ(module.open(folder.filePath("missing.pdf")), nullptr);
    EXPECT_NE(module.open(pdfPath), nullptr); // a failed file does not spoil the module

    // A program folder without the module: no pages, however often asked, and no crash.
    PdfPagesModule absent(
        PdfPagesModule::fileFor(layout::ProgramFolder(folder.filePath("Shop.exe").toStdString())));
    EXPECT_EQ(absent.open(pdfPath), nullptr);
    EXPECT_EQ(absent.open(pdfPath), nullptr);
}

} // namespace
