#include "site/printing/page_printer.h"

#include "site/page/page_keys.h"
#include "site/printing/pdf_pages.h"
#include "toolkit/app_lifetime.h"

#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int pdfTimeoutMs = 60000;

bool sameLayout(const QPageLayout& a, const QPageLayout& b) {
    return a.pageSize().isEquivalentTo(b.pageSize()) && a.orientation() == b.orientation() &&
           a.margins(QPageLayout::Point) == b.margins(QPageLayout::Point);
}

// Paints the document's pages (those the printer's page ranges name, or all) on the printer, each
// page image filling the paper as the PDF page filled it.
bool paintPages(PdfPages& document, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int dpi = std::min(printer.resolution(), PagePrinter::maxDpi);
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const QPageRanges ranges = printer.pageRanges();
    bool first = true;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page + 1))
            continue;
        if (!first && !printer.newPage())
            return false;
        first = false;
        const QSizeF points = document.pagePointSize(page);
        const QImage image = document.render(page, (points * dpi / 72.0).toSize());
        QSize fitted = image.size().scaled(paper.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(paper.topLeft(), fitted), image);
    }
    return painter.end();
}

} // namespace

PagePrinter::PagePrinter(QWebEnginePage* page, QWidget* area, QString printModuleFile)
    : QObject(page)
    , m_page(page)
    , m_area(area)
    , m_pdf(std::move(printModuleFile)) {
    connect(page, &QWebEnginePage::printRequested, this, &PagePrinter::print);
    PageKeys::of(area)->bind(QKeySequence::keyBindings(QKeySequence::Print), this,
                             [this] { print(); });
}

PagePrinter::~PagePrinter() {
    delete m_dialog;
    m_printing.waitForFinished(); // the worker paints on the printer and reads the document
}

QPrintPreviewDialog* PagePrinter::dialog() const {
    return m_dialog;
}

bool PagePrinter::isPrinting() const {
    return m_printing.isRunning() || m_writingPdf;
}

void PagePrinter::writePdf(const QString& file, const QPageLayout& layout,
                           const QPageRanges& ranges) {
    m_writingPdf = true;
    auto* finished = new QObject(this);
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, finished,
            [this, finished, file](const QString& written, bool success) {
                if (written != file)
                    return;
                delete finished;
                m_writingPdf = false;
                emit printFinished(success);
            });
    m_page->printToPdf(file, layout, ranges);
}

void PagePrinter::print() {
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // One print at a time: a second one waits until the printer has its pages.
    if (m_preparing || isPrinting())
        return;
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The PDF pages carry the margins already: paint them over the whole paper.
        m_printer->setFullPage(true);
    }
    // The page is printed to PDF before the dialog shows, so the dialog opens with its preview.
    QPointer<PagePrinter> self = this;
    const QPageLayout layout = m_printer->pageLayout();
    m_preparing = true;
    m_page->printToPdf(
        [self, layout](const QByteArray& pdf) {
            if (!self)
                return;
            self->m_preparing = false;
            if (pdf.isEmpty())
                return;
            // The page's PDF goes to a private temporary folder, kept only as long as the
            // document is open.
            self->m_document.reset();
            self->m_folder = std::make_unique<QTemporaryDir>();
            std::shared_ptr<PdfPages> document =
                self->readDocument(self->m_folder->filePath(QStringLiteral("page.pdf")), pdf);
            if (!document)
                return;
            self->m_document = document;
            self->m_documentLayout = layout;
            self->openDialog();
        },
        layout);
}

void PagePrinter::openDialog() {
    m_dialog = new QPrintPreviewDialog(m_printer.get(), m_area ? m_area->window() : nullptr);
    m_dialog->setObjectName(QStringLiteral("printDialog"));
    m_dialog->setWindowTitle(QStringLiteral("طباعة الصفحة"));
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QPrintPreviewDialog::paintRequested, this, &PagePrinter::paint);
    m_dialog->open();
}

// A new PDF of the page for another page layout, waited for here: the preview is painted on
// request and cannot wait otherwise. The dialog is modal meanwhile, so nothing else starts.
bool PagePrinter::makeDocument(const QPageLayout& layout) {
    struct Wait {
        QEventLoop loop;
        QByteArray pdf;
        bool done = false;
    };
    auto wait = std::make_shared<Wait>();
    m_page->printToPdf(
        [wait](const QByteArray& pdf) {
            wait->pdf = pdf;
            wait->done = true;
            wait->loop.quit();
        },
        layout);
    QTimer::singleShot(pdfTimeoutMs, &wait->loop, &QEventLoop::quit);
    if (!wait->done) {
        // The app is not torn down from under this wait.
        const PageDialogLoop running(m_area.data());
        wait->loop.exec();
    }
    if (wait->pdf.isEmpty() || !m_folder)
        return false;
    std::shared_ptr<PdfPages> document = readDocument(
        m_folder->filePath(QStringLiteral("page-%1.pdf").arg(qHash(layout.fullRectPoints()))),
        wait->pdf);
    if (!document)
        return false;
    m_document = document;
    m_documentLayout = layout;
    return true;
}

// The PDF written to the file `name` and read back as pages; nothing when either fails.
std::shared_ptr<PdfPages> PagePrinter::readDocument(const QString& name, const QByteArray& pdf) {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return nullptr;
    file.close();
    return m_pdf.open(name);
}

void PagePrinter::paint(QPrinter* printer) {
    if (!sameLayout(printer->pageLayout(), m_documentLayout))
        makeDocument(printer->pageLayout()); // on failure the last document is shown scaled
    if (!m_document)
        return;
    // The preview records what is painted as pictures and must have it now; a printer's pages
    // are painted on a worker thread, the printer and document kept until it has finished.
    const bool preview =
        printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
    if (preview || printer != m_printer.get()) {
        paintPages(*m_document, *printer);
        return;
    }
    // A PDF file gets the page's own PDF, with its text and fonts, not pictures of its pages.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        writePdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
    std::shared_ptr<PdfPages> document = m_document;
    m_printing = QtConcurrent::run([document, printer] { return paintPages(*document, *printer); });
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        watcher->deleteLater();
        emit printFinished(m_printing.result());
    });
    watcher->setFuture(m_printing);
}
