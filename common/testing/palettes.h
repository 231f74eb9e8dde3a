#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTest>

namespace rcx::testing {

// As a light desktop theme gives it: black text on white, a light grey window.
inline QPalette lightPalette()
{
    QPalette palette(QColor(239, 239, 239));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// As a dark desktop theme gives it: light grey text on dark grey.
inline QPalette darkPalette()
{
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(222, 222, 222));
    palette.setColor(QPalette::Base, QColor(36, 36, 36));
    palette.setColor(QPalette::Text, QColor(222, 222, 222));
    palette.setColor(QPalette::Button, QColor(64, 64, 64));
    palette.setColor(QPalette::ButtonText, QColor(222, 222, 222));
    return palette;
}

// The rows of a test that runs once in each theme: its column "palette".
inline void addLightAndDarkPaletteRows()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << lightPalette();
    QTest::newRow("dark") << darkPalette();
}

// Sets the application's palette for one test and puts the old one back, as
// a change of desktop theme does.
class ApplicationPalette
{
public:
    explicit ApplicationPalette(const QPalette &palette) : m_previous(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ApplicationPalette() { QApplication::setPalette(m_previous); }
    ApplicationPalette(const ApplicationPalette &) = delete;
    ApplicationPalette &operator=(const ApplicationPalette &) = delete;

private:
    QPalette m_previous;
};

} // namespace rcx::testing
