/*
 * Draws a run of moves in two separate steps. A click reads data.txt, computes the points with the
 * two typed settings and stores them in m_drawnPath; paintEvent then draws whatever is stored,
 * without reading the file or computing anything again. A change to m_drawnPath therefore has to
 * be followed by update(), or the window goes on showing the old picture. The points stay in twips
 * until they are painted.
 */
#include "pathsketch_form.h"

#include "map_data.h"
#include "path_geometry.h"
#include "problem_text.h"
#include "twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {
namespace {

// Converts each corner by itself, so the corner shared by two lines lands on the same pixel for
// both and the path has no gaps.
QPoint pixelsOf(QPoint twips)
{
    return {twipsToPixels(twips.x()), twipsToPixels(twips.y())};
}

} // namespace

Form1::Form1(QWidget *parent)
    : Form(u"Pathsketch Application"_s, 6930, 5145, parent),
      m_dataDirectory(QCoreApplication::applicationDirPath())
{
    todraw = addButton(u"Draw map now"_s, {5520, 4200, 1335, 375});
    Toquit = addButton(u"Quit"_s, {5520, 4680, 1335, 375});
    TXTMagnify = addTextBox(u"10"_s, {120, 4320, 495, 285});
    TXTAngleperbump = addTextBox(u"10"_s, {120, 4680, 495, 285});
    Label1 = addLabel(u"Magnifying"_s, {720, 4320, 1095, 255});
    Label2 = addLabel(u"degree or rotation per second"_s, {720, 4680, 2295, 255});

    setDefaultButton(todraw);
    setCancelButton(Toquit);
    setTabOrder({TXTMagnify, Label1, TXTAngleperbump, Label2, todraw, Toquit});

    connect(todraw, &QPushButton::clicked, this, &Form1::todraw_Click);
    connect(Toquit, &QPushButton::clicked, this, &Form1::toquit_Click);
}

QString Form1::dataPath() const
{
    return QDir::toNativeSeparators(m_dataDirectory + u"/data.txt"_s);
}

void Form1::todraw_Click()
{
    // Cleared before anything can fail, so that an early return below leaves an empty window and
    // not the path of the previous click.
    m_drawnPath.clear();
    update();

    // Only a regular file counts: a folder or a pipe of that name would make
    // the reading fail or wait for ever.
    const QString path = dataPath();
    const QFileInfo lookup(path);
    if (!lookup.exists() || !lookup.isFile()) {
        showMessage(path + u" not found"_s);
        terminate();
        return;
    }

    const MapData data = readMapData(path);
    QStringList problems;
    if (data.problem && (data.problem->kind == MapReadProblem::Kind::CannotOpen ||
                         data.problem->kind == MapReadProblem::Kind::TooLarge)) {
        showMessage(describeReadProblem(*data.problem, path, 0));
        return;
    }

    const MapPath computed =
        computePath(data.records, float(pixelsToTwips(width())), float(pixelsToTwips(height())),
                    TXTMagnify->text(), TXTAngleperbump->text());
    m_drawnPath = computed.points;
    update();

    // The first point is the start and belongs to no record: 3 points mean 2 records drawn. When
    // the start itself is out of range there are no points, and max() turns the -1 into 0.
    const int recordsDrawn = int(std::max<qsizetype>(0, m_drawnPath.size() - 1));
    if (data.problem)
        problems.append(describeReadProblem(*data.problem, path, recordsDrawn));
    if (computed.problem)
        problems.append(describePathProblem(*computed.problem, path, recordsDrawn));
    if (!problems.isEmpty())
        showMessage(problems.join(u'\n'));
}

void Form1::toquit_Click()
{
    writeResult(u"end"_s, ResultPlace::ExecutableDirectory);
    close();
}

void Form1::paintEvent(QPaintEvent *event)
{
    Form::paintEvent(event);
    if (m_drawnPath.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // A path of one point has no line and skips the loop below, so the start is drawn by itself.
    painter.drawPoint(pixelsOf(m_drawnPath.front()));
    for (qsizetype k = 1; k < m_drawnPath.size(); ++k)
        painter.drawLine(pixelsOf(m_drawnPath.at(k - 1)), pixelsOf(m_drawnPath.at(k)));
}

} // namespace rcx::pathsketch
