// Report: its rows, its devices (printer, preview, PDF file) and their failures.
#include "platform/report/report.h"

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/page_painter.h"
#include "platform/toolkit/application.h"
#include "platform/format/date_format.h"
#include "platform/format/date_time.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

#include <stdexcept>

namespace report {
namespace {

std::runtime_error failure(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

// The detail band's field texts for every row, read without moving the dataset.
std::vector<RowTexts> readRows(const Band& detail, data::DataSource* source)
{
    data::Query* query = source ? source->dataset() : nullptr;
    if (!query || !query->isActive())
        return {};
    std::vector<data::Field*> fields;
    for (const TextElement& text : detail.texts) {
        data::Field* field = nullptr;
        if (text.source == TextSource::Field) {
            field = query->findField(text.text);
            if (!field)
                throw failure(QStringLiteral("Report field %1 (%2) is not in the dataset").arg(text.text, text.name));
        }
        fields.push_back(field);
    }
    std::vector<RowTexts> rows(query->recordCount());
    for (int row = 0; row < int(rows.size()); ++row) {
        for (data::Field* field : fields)
            rows[row].push_back(field ? field->displayTextOf(query->valueAt(row, field->index())) : QString());
    }
    return rows;
}

QWidget* dialogParent(QObject* owner)
{
    for (QObject* object = owner; object; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget->window();
    }
    return QApplication::activeWindow();
}

}  // namespace

Report::Report(QObject* parent) : QObject(parent) {}

TextElement& Report::text(const QString& name)
{
    for (Band* band : {&header, &detail, &footer, &summary}) {
        for (TextElement& element : band->texts) {
            if (element.name == name)
                return element;
        }
    }
    throw std::invalid_argument("The report has no text element " + name.toStdString());
}

void Report::print()
{
    if (beforePrint_)
        beforePrint_();
    if (device_ == Device::Printer)
        printOnPrinter();
    else
        preview();
}

void Report::writePdf(const QString& fileName)
{
    if (beforePrint_)
        beforePrint_();
    QPdfWriter writer(fileName);
    writer.setTitle(objectName());
    writer.setCreator(QStringLiteral("Label lookup"));
    applyPageSetup(writer);
    paintOn(writer, QStringLiteral("Cannot write the report to %1").arg(fileName));
}

int Report::render(QPagedPaintDevice& device) const
{
    return paintOn(device, QStringLiteral("The report cannot be painted on this device"));
}

int Report::paintOn(QPagedPaintDevice& device, const QString& failureMessage) const
{
    // Rows first: a dataset that fails leaves no half-written output behind.
    const std::vector<RowTexts> rows = readRows(detail, source_);
    QPainter painter;
    if (!painter.begin(&device))
        throw failure(failureMessage);
    int pages = 0;
    try {
        const QString issued = format::dateToStr(issueDate_.value_or(format::today()));
        pages = paintPages({header, detail, footer, summary, rows, issued}, painter, device);
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end())
        throw failure(failureMessage);
    return pages;
}

void Report::applyPageSetup(QPagedPaintDevice& device) const
{
    device.setPageLayout(QPageLayout(QPageSize(page.paper, QPageSize::Millimeter), QPageLayout::Portrait,
                                     page.margins, QPageLayout::Millimeter));
}

void Report::printOnPrinter()
{
    const QPrinterInfo info =
        printerName_.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName_);
    if (info.isNull()) {
        throw failure(printerName_.isEmpty() ? QStringLiteral("No printer is installed")
                                             : QStringLiteral("Printer \"%1\" is not installed").arg(printerName_));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(objectName());
    applyPageSetup(printer);
    const QString failureMessage = QStringLiteral("Printing on \"%1\" failed").arg(info.printerName());
    paintOn(printer, failureMessage);
    if (printer.printerState() == QPrinter::Error)
        throw failure(failureMessage);
}

void Report::preview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(objectName());
    applyPageSetup(printer);
    QPrintPreviewDialog dialog(&printer, dialogParent(this));
    dialog.setObjectName(QStringLiteral("reportPreview"));
    dialog.setWindowTitle(QStringLiteral("Visualizar impressão"));
    toolkit::connectGuarded(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                            [this](QPrinter* target) { render(*target); });
    // The print button asks for the printer; a PDF file is one step away too.
    if (auto* toolBar = dialog.findChild<QToolBar*>()) {
        QAction* savePdf = toolBar->addAction(QStringLiteral("Salvar PDF..."));
        savePdf->setObjectName(QStringLiteral("reportSavePdf"));
        toolkit::connectGuarded(savePdf, &QAction::triggered, &dialog, [this, &dialog] {
            const QString file = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Salvar PDF"),
                                                              objectName() + QStringLiteral(".pdf"),
                                                              QStringLiteral("PDF (*.pdf)"));
            if (!file.isEmpty())
                writePdf(file);
        });
    }
    dialog.exec();
}

}  // namespace report
