#include "pathsketch_window.h"

#include "input_file.h"
#include "magnification_fit.h"
#include "map_data.h"
#include "map_menu.h"
#include "map_picture.h"
#include "map_stand_in.h"
#include "path_geometry.h"
#include "picture_actions.h"
#include "points_text.h"
#include "problem_text.h"
#include "twips.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx::pathsketch {
namespace {

// The window's layout in twips. On a resize the controls keep their distance
// to the bottom edge, the buttons also to the right edge; the drawing has the
// rest of the client area and lies under them.
constexpr int kClientWidth = 6930;
constexpr int kClientHeight = 5145;
constexpr TwipsRect kDrawPlace{5520, 4200, 1335, 375};
constexpr TwipsRect kQuitPlace{5520, 4680, 1335, 375};
constexpr TwipsRect kMagnifyPlace{120, 4320, 495, 285};
constexpr TwipsRect kTurnRatePlace{120, 4680, 495, 285};
constexpr TwipsRect kMagnifyLabelPlace{720, 4320, 1095, 255};
constexpr TwipsRect kTurnRateLabelPlace{720, 4680, 2295, 255};
// In the smallest window the settings and the buttons are this far apart,
// and the highest control this far below the top edge.
constexpr int kSmallestGap = 120;

// The smallest client area that shows every control whole, none over another.
QSize smallestClientSize()
{
    const QSize designed = twipsSize(kClientWidth, kClientHeight);
    const int gap = twipsToPixels(kSmallestGap);
    const int settingsRight = toPixels(kTurnRateLabelPlace).right() + 1;
    const int buttonsWidth = designed.width() - toPixels(kDrawPlace).left();
    const int controlsHeight = designed.height() - toPixels(kDrawPlace).top();
    return {settingsRight + gap + buttonsWidth, gap + controlsHeight};
}

// The twips that the drawing puts on the pixels of the area, edges included.
QRect twipsOnPixels(const QRect &pixels)
{
    const int half = kTwipsPerPixel / 2;
    return {QPoint(pixels.left() * kTwipsPerPixel - half, pixels.top() * kTwipsPerPixel - half),
            QPoint(pixels.right() * kTwipsPerPixel + half, pixels.bottom() * kTwipsPerPixel + half)};
}

// data.txt is looked up as datalog.dat is: a normal file listed by exactly that
// name, so a hidden or system one is not found, nor a DATA.TXT. Only a regular
// file counts: a folder or a pipe of that name would make the reading fail or
// wait for ever.
bool holdsDataFile(const QString &folder)
{
    return holdsRegularFileNamed(QDir(folder), u"data.txt"_s);
}

} // namespace

PathsketchWindow::PathsketchWindow(QWidget *parent)
    : Form(u"Pathsketch Application"_s, kClientWidth, kClientHeight, parent),
      m_dataDirectory(QCoreApplication::applicationDirPath())
{
    setObjectName(u"Form1"_s);
    m_drawButton = addButton(u"Draw map now"_s, kDrawPlace);
    m_drawButton->setObjectName(u"todraw"_s);
    m_quitButton = addButton(u"Quit"_s, kQuitPlace);
    m_quitButton->setObjectName(u"Toquit"_s);
    m_magnifyBox = addTextBox(u"10"_s, kMagnifyPlace);
    m_magnifyBox->setObjectName(u"TXTMagnify"_s);
    m_turnRateBox = addTextBox(u"10"_s, kTurnRatePlace);
    m_turnRateBox->setObjectName(u"TXTAngleperbump"_s);
    m_magnifyLabel = addLabel(u"Magnifying"_s, kMagnifyLabelPlace);
    m_magnifyLabel->setObjectName(u"Label1"_s);
    m_turnRateLabel = addLabel(u"degree or rotation per second"_s, kTurnRateLabelPlace);
    m_turnRateLabel->setObjectName(u"Label2"_s);
    labelTextBox(m_magnifyBox, m_magnifyLabel);
    labelTextBox(m_turnRateBox, m_turnRateLabel);

    setDefaultButton(m_drawButton);
    setCancelButton(m_quitButton);
    setTabOrder({m_magnifyBox, m_magnifyLabel, m_turnRateBox, m_turnRateLabel, m_drawButton, m_quitButton});
    setMinimumSize(smallestClientSize());

    m_mapStandIn = new MapStandIn(this);
    m_mapStandIn->lower();

    connect(m_drawButton, &QPushButton::clicked, this, &PathsketchWindow::drawMap);
    connect(m_quitButton, &QPushButton::clicked, this, &PathsketchWindow::quit);

    buildMapMenu();
}

// The map's menu: its pictures, its points, and the magnification that fits.
void PathsketchWindow::buildMapMenu()
{
    // Pictures and prints are of the whole client area, as the window shows the map.
    m_pictures = new PictureActions(
        this, {u"map"_s, u"map"_s, u"Pathsketch map"_s, u"Pathsketch"_s}, [this] { return size(); },
        [this](QPaintDevice &device, bool vector, const QSize &area) {
            return mapPainter(m_drawnPath, size())(device, vector, area);
        });
    const auto area = [this] { return mapArea(); };
    m_mapMenu = new MapMenu(this, area, *m_pictures);
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_magnifyBox, m_turnRateBox, m_drawButton, m_quitButton})
        m_mapMenu->watch(control);
    connect(m_mapMenu->copyPoints(), &QAction::triggered, this, &PathsketchWindow::copyPoints);
    connect(m_mapMenu->fit(), &QAction::triggered, this, &PathsketchWindow::magnifyToFit);
}

QRect PathsketchWindow::mapArea() const
{
    return {0, 0, width(), m_drawButton->geometry().top()};
}

void PathsketchWindow::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    placeControls();
}

void PathsketchWindow::placeControls()
{
    const QSize grown = size() - twipsSize(kClientWidth, kClientHeight);
    m_drawButton->setGeometry(toPixels(kDrawPlace).translated(grown.width(), grown.height()));
    m_quitButton->setGeometry(toPixels(kQuitPlace).translated(grown.width(), grown.height()));
    m_magnifyBox->setGeometry(toPixels(kMagnifyPlace).translated(0, grown.height()));
    m_turnRateBox->setGeometry(toPixels(kTurnRatePlace).translated(0, grown.height()));
    m_magnifyLabel->setGeometry(toPixels(kMagnifyLabelPlace).translated(0, grown.height()));
    m_turnRateLabel->setGeometry(toPixels(kTurnRateLabelPlace).translated(0, grown.height()));
    m_mapStandIn->setGeometry(mapArea());
}

QString PathsketchWindow::dataPath() const
{
    return QDir::toNativeSeparators(m_dataDirectory + u"/data.txt"_s);
}

void PathsketchWindow::drawMap()
{
    m_drawnPath.clear();
    m_mapMenu->setDrawingShown(!m_drawnPath.isEmpty());
    m_mapStandIn->describe(m_drawnPath);
    update();

    const QString path = dataPath();
    if (!holdsDataFile(m_dataDirectory)) {
        showMessage(path + u" not found"_s);
        terminate();
        return;
    }

    const MapData map = readMapData(path);
    QStringList problems;
    if (map.fault &&
        (map.fault->kind == ReadFault::Kind::CannotOpen || map.fault->kind == ReadFault::Kind::TooLarge)) {
        showMessage(describeReadFault(*map.fault, path, 0));
        return;
    }

    const MapPath computed =
        computePath(map.records, float(pixelsToTwips(width())), float(pixelsToTwips(height())),
                    m_magnifyBox->text(), m_turnRateBox->text());
    m_drawnPath = computed.points;
    m_mapMenu->setDrawingShown(!m_drawnPath.isEmpty());
    m_mapStandIn->describe(m_drawnPath);
    update();

    const int recordsDrawn = int(std::max<qsizetype>(0, m_drawnPath.size() - 1));
    if (map.fault)
        problems.append(describeReadFault(*map.fault, path, recordsDrawn));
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

void PathsketchWindow::magnifyToFit()
{
    // Without data.txt the draw says so and ends the program, as always.
    const QString path = dataPath();
    if (holdsDataFile(m_dataDirectory)) {
        const MapData map = readMapData(path);
        const MagnificationFit fit =
            fitMagnification(map.records, float(pixelsToTwips(width())), float(pixelsToTwips(height())),
                             m_turnRateBox->text(), twipsOnPixels(mapArea()));
        switch (fit.kind) {
        case MagnificationFit::Kind::Largest: m_magnifyBox->setText(fit.text); break;
        case MagnificationFit::Kind::Any: break; // a point at the centre, at any magnification
        case MagnificationFit::Kind::None:
            // A start beyond the drawing's range is for the draw to report.
            if (!mapArea().contains(rect().center())) {
                showMessage(u"The map cannot fit above the controls: it starts at the centre of the window, "
                            u"which lies behind them. Make the window taller."_s);
                return;
            }
            break;
        }
    }
    drawMap();
}

void PathsketchWindow::copyPoints()
{
    QGuiApplication::clipboard()->setText(pointsAsTabSeparatedText(m_drawnPath));
}

void PathsketchWindow::paintEvent(QPaintEvent *event)
{
    Form::paintEvent(event);
    QPainter painter(this);
    paintPath(painter, m_drawnPath, palette().color(QPalette::WindowText));
}

} // namespace rcx::pathsketch
