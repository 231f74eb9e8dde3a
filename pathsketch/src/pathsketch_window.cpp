/*
 * Shows the run in data.txt as a line drawing, with two text boxes for the settings and buttons to
 * draw and to quit. drawMap carries the data from the file through readMapData and computePath
 * into m_drawnPath, and gathers what went wrong into one message. paintEvent works from
 * m_drawnPath alone, so a repaint costs no file access and an edited setting has no effect before
 * the next click.
 */
#include "pathsketch_window.h"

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

QPoint pixelsOf(QPoint twips)
{
    return {twipsToPixels(twips.x()), twipsToPixels(twips.y())};
}

} // namespace

PathsketchWindow::PathsketchWindow(QWidget *parent)
    : Form(u"Pathsketch Application"_s, 6930, 5145, parent),
      m_dataDirectory(QCoreApplication::applicationDirPath())
{
    // The object names are strings that QObject::findChild can look up. They do not follow the
    // member names, so a member can be renamed freely, while a changed string breaks such lookups.
    setObjectName(u"Form1"_s);
    m_drawButton = addButton(u"Draw map now"_s, {5520, 4200, 1335, 375});
    m_drawButton->setObjectName(u"todraw"_s);
    m_quitButton = addButton(u"Quit"_s, {5520, 4680, 1335, 375});
    m_quitButton->setObjectName(u"Toquit"_s);
    m_magnifyBox = addTextBox(u"10"_s, {120, 4320, 495, 285});
    m_magnifyBox->setObjectName(u"TXTMagnify"_s);
    m_turnRateBox = addTextBox(u"10"_s, {120, 4680, 495, 285});
    m_turnRateBox->setObjectName(u"TXTAngleperbump"_s);
    QLabel *magnifyLabel = addLabel(u"Magnifying"_s, {720, 4320, 1095, 255});
    magnifyLabel->setObjectName(u"Label1"_s);
    QLabel *turnRateLabel = addLabel(u"degree or rotation per second"_s, {720, 4680, 2295, 255});
    turnRateLabel->setObjectName(u"Label2"_s);

    setDefaultButton(m_drawButton);
    setCancelButton(m_quitButton);
    setTabOrder({m_magnifyBox, magnifyLabel, m_turnRateBox, turnRateLabel, m_drawButton, m_quitButton});

    connect(m_drawButton, &QPushButton::clicked, this, &PathsketchWindow::drawMap);
    connect(m_quitButton, &QPushButton::clicked, this, &PathsketchWindow::quit);
}

QString PathsketchWindow::dataPath() const
{
    return QDir::toNativeSeparators(m_dataDirectory + u"/data.txt"_s);
}

void PathsketchWindow::drawMap()
{
    m_drawnPath.clear();
    update();

    // Only a regular file counts: a folder or a pipe of that name would make
    // the reading fail or wait for ever.
    const QString path = dataPath();
    // QFileInfo follows links: a link to a regular file passes, and a link whose target is gone
    // counts as not existing.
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

    // The path starts at the centre of the window as it is at the click; at 6930 by 5145 twips
    // that is (3465, 2572), as 2572.5 rounds to the even number. Resizing later does not move the
    // stored points.
    const MapPath computed =
        computePath(data.records, float(pixelsToTwips(width())), float(pixelsToTwips(height())),
                    m_magnifyBox->text(), m_turnRateBox->text());
    m_drawnPath = computed.points;
    update();

    // One less than the points, as the start has no record; an empty path would give -1 and is
    // held at 0.
    const int recordsDrawn = int(std::max<qsizetype>(0, m_drawnPath.size() - 1));
    if (data.problem)
        problems.append(describeReadProblem(*data.problem, path, recordsDrawn));
    if (computed.problem)
        problems.append(describePathProblem(*computed.problem, path, recordsDrawn));
    if (!problems.isEmpty())
        showMessage(problems.join(u'\n'));
}

void PathsketchWindow::quit()
{
    writeResult(u"end"_s, ResultPlace::ExecutableDirectory);
    close();
}

void PathsketchWindow::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that whatever it paints lies under the path and not over it.
    Form::paintEvent(event);
    if (m_drawnPath.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawPoint(pixelsOf(m_drawnPath.front()));
    for (qsizetype k = 1; k < m_drawnPath.size(); ++k)
        painter.drawLine(pixelsOf(m_drawnPath.at(k - 1)), pixelsOf(m_drawnPath.at(k)));
}

} // namespace rcx::pathsketch
