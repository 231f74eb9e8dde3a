#pragma once

// The words of a PDF document's first page as poppler's pdftotext reads them,
// each with its box in points from the page's top left corner, and the page's
// size: what a saved or printed page shows a reader, judged on the page itself.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>

#include <algorithm>
#include <tuple>

namespace rcx::testing {

struct PdfWord {
    QString text;
    QRectF box;
};

struct PdfPage {
    QSizeF size;
    QList<PdfWord> words; // by text, then left to right, then top to bottom
    QString error;        // why the page could not be read; empty when it was
};

inline bool pdfToTextFound()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline PdfPage pdfPageWords(const QByteArray &pdf)
{
    PdfPage page;
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        page.error = QStringLiteral("the PDF could not be put in a file");
        return page;
    }
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                  QStringLiteral("1"), file.fileName(), QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        page.error =
            QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(reader.readAllStandardError());
        return page;
    }
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression kPage(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    static const QRegularExpression kWord(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">"
        "([^<]*)</word>"));
    const QRegularExpressionMatch size = kPage.match(html);
    if (!size.hasMatch()) {
        page.error = QStringLiteral("pdftotext found no page");
        return page;
    }
    page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    for (QRegularExpressionMatchIterator it = kWord.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch word = it.next();
        QString text = word.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        page.words.append({text, QRectF(QPointF(word.captured(1).toDouble(), word.captured(2).toDouble()),
                                        QPointF(word.captured(3).toDouble(), word.captured(4).toDouble()))});
    }
    std::sort(page.words.begin(), page.words.end(), [](const PdfWord &a, const PdfWord &b) {
        return std::make_tuple(a.text, a.box.left(), a.box.top()) <
               std::make_tuple(b.text, b.box.left(), b.box.top());
    });
    return page;
}

} // namespace rcx::testing
